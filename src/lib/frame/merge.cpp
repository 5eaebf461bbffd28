/*
 * Joins two frames by first working out pairs of row numbers and then reading the output columns
 * through them. The keys of both sides are factorized into one shared set of group codes,
 * groupRows lists the rows of a group, and the chosen join fills li and ri in step, with -1 for no
 * row on that side. Columns are built last, so li and ri must have equal length and must not
 * change after that point.
 */
#include "lib/frame/merge.h"

#include "lib/frame/factorize_p.h"

#include <algorithm>
#include <numeric>

namespace orvane::frame {

namespace {

using Indexer = std::vector<int64_t>;

bool labelIn(const Value &label, const ValueList &labels)
{
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

std::string labelText(const Value &v)
{
    return v.isText() ? v.text() : v.str();
}

std::string indexRepr(const ValueList &labels)
{
    return Index(labels).repr();
}

// An object column counts as text from its first text cell, so one that holds just numbers or
// missing cells can still be joined with a numeric column.
bool holdsText(const Column &c)
{
    if (c.dtype() != DType::Object)
        return false;
    for (const Value &v : c.obj())
        if (v.isText())
            return true;
    return false;
}

bool isNumber(const Column &c)
{
    return c.dtype() == DType::Float64 || c.dtype() == DType::Float32 ||
           c.dtype() == DType::Int64 || c.dtype() == DType::Bool;
}

// Rows of each group in row order (a counting sort by group).
struct GroupRows {
    // Group g owns rows[start[g]] up to but not including rows[start[g + 1]], so start has one
    // entry more than there are groups.
    std::vector<int64_t> start, rows;
    size_t size(size_t g) const { return size_t(start[g + 1] - start[g]); }
    const int64_t *begin(size_t g) const { return rows.data() + start[g]; }
};

// Counts go one slot to the right, so the running sum turns them into start offsets. Codes 1, 0,
// -1, 1 with 2 groups give start 0, 1, 3 and rows 1, 0, 3; the row with -1 belongs to no group and
// is left out.
GroupRows groupRows(const std::vector<int32_t> &codes, size_t groups)
{
    GroupRows gr;
    gr.start.assign(groups + 1, 0);
    for (int32_t c : codes)
        if (c >= 0)
            ++gr.start[size_t(c) + 1];
    std::partial_sum(gr.start.begin(), gr.start.end(), gr.start.begin());
    gr.rows.resize(size_t(gr.start[groups]));
    // A moving copy of the offsets, because start itself must stay intact for size and begin.
    std::vector<int64_t> fill(gr.start.begin(), gr.start.end() - 1);
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] >= 0)
            gr.rows[size_t(fill[size_t(codes[i])]++)] = int64_t(i);
    return gr;
}

// One side's rows in their own order, each with the other side's matches in order.
void sideMajor(const std::vector<int32_t> &codes, const GroupRows &other, bool keepUnmatched,
               bool sortByGroup, const GroupRows &own, Indexer &mine, Indexer &theirs)
{
    // Writes one entry to both lists per match, so they stay equally long. A row whose group is
    // empty on the other side is paired with -1 or skipped, depending on keepUnmatched.
    auto emit = [&](int64_t i) {
        const int32_t g = codes[size_t(i)];
        const size_t m = g < 0 ? 0 : other.size(size_t(g));
        if (m == 0) {
            if (keepUnmatched) {
                mine.push_back(i);
                theirs.push_back(-1);
            }
            return;
        }
        const int64_t *r = other.begin(size_t(g));
        for (size_t k = 0; k < m; ++k) {
            mine.push_back(i);
            theirs.push_back(r[k]);
        }
    };
    // Walking group by group gives key order when the codes were numbered in key order; merge
    // passes the same sort flag here and to factorizeShared for that reason.
    if (sortByGroup) {
        for (size_t g = 0; g + 1 < own.start.size(); ++g)
            for (size_t k = 0; k < own.size(g); ++k)
                emit(own.begin(g)[k]);
    } else {
        for (size_t i = 0; i < codes.size(); ++i)
            emit(int64_t(i));
    }
}

// The shared key column: left's cells, right's where left has no row (_maybe_add_join_keys).
Column joinKey(const Column &primary, const Indexer &pIdx, const Column &other, const Indexer &oIdx)
{
    // The two early returns read from a single column, so its dtype stays free of the other
    // side's. An empty index list also ends here, as nothing in it is missing.
    const bool anyMissing = std::find(pIdx.begin(), pIdx.end(), -1) != pIdx.end();
    if (!anyMissing)
        return primary.take(pIdx);
    const bool allMissing = std::all_of(pIdx.begin(), pIdx.end(), [](int64_t i) { return i < 0; });
    if (allMissing)
        return other.take(oIdx);
    const Column *parts[2] = {&primary, &other};
    const Column both = Column::concat(parts);
    Indexer at(pIdx.size());
    // In the joined column the other side's rows follow all of primary's. With 3 primary rows,
    // pIdx 2, -1 and oIdx 0, 1 give at 2, 4: the second cell is row 1 of other.
    const int64_t offset = int64_t(primary.size());
    for (size_t i = 0; i < pIdx.size(); ++i)
        at[i] = pIdx[i] >= 0 ? pIdx[i] : (oIdx[i] >= 0 ? offset + oIdx[i] : -1);
    return both.take(at);
}

} // namespace

// Options are checked before the row pairs are built, so a contradictory call fails before the
// costly work. The order of the checks decides which error a call with several mistakes gets.
Frame merge(const Frame &left, const Frame &right, const MergeOptions &options)
{
    const std::string &how = options.how;
    if (how != "inner" && how != "left" && how != "right" && how != "outer" && how != "cross")
        throw std::out_of_range("KeyError: '" + how + "'");
    const bool cross = how == "cross";
    if (cross && (!options.on.empty() || !options.leftOn.empty() || !options.rightOn.empty() ||
                  options.leftIndex || options.rightIndex))
        throw MergeError("Can not pass on, right_on, left_on or set right_index=True or "
                         "left_index=True");
    if (options.leftIndex || options.rightIndex)
        throw std::invalid_argument("merging on row labels (left_index / right_index) is not "
                                    "supported; join on columns instead");

    ValueList leftLabels = left.columns().values(), rightLabels = right.columns().values();
    ValueList leftKeys, rightKeys;
    if (!cross) {
        if (!options.on.empty()) {
            if (!options.leftOn.empty() || !options.rightOn.empty())
                throw MergeError("Can only pass argument \"on\" OR \"left_on\" and \"right_on\", "
                                 "not a combination of both.");
            leftKeys = rightKeys = options.on;
        } else if (options.leftOn.empty() && options.rightOn.empty()) {
            // Shared labels are taken in left's column order, and a label that left holds twice is
            // used once.
            ValueList common;
            for (const Value &l : leftLabels)
                if (labelIn(l, rightLabels) && !labelIn(l, common))
                    common.push_back(l);
            if (common.empty())
                throw MergeError("No common columns to perform merge on. Merge options: "
                                 "left_on=None, right_on=None, left_index=False, "
                                 "right_index=False");
            leftKeys = rightKeys = common;
        } else if (options.rightOn.empty()) {
            throw MergeError("Must pass \"right_on\" OR \"right_index\".");
        } else if (options.leftOn.empty()) {
            throw MergeError("Must pass \"left_on\" OR \"left_index\".");
        } else {
            if (options.leftOn.size() != options.rightOn.size())
                throw std::invalid_argument("len(right_on) must equal len(left_on)");
            leftKeys = options.leftOn;
            rightKeys = options.rightOn;
        }
    }

    // Indicator name, refused when a column already has it.
    std::string indicatorName;
    if (options.indicator.isText()) {
        indicatorName = options.indicator.text();
        if (labelIn(Value(indicatorName), leftLabels) || labelIn(Value(indicatorName), rightLabels))
            throw std::invalid_argument("Cannot use name of an existing column for indicator "
                                        "column");
    } else if (options.indicator.toBool()) {
        indicatorName = "_merge";
        if (labelIn(Value(indicatorName), leftLabels) || labelIn(Value(indicatorName), rightLabels))
            throw std::invalid_argument("Cannot use `indicator=True` option when data contains a "
                                        "column named _merge");
    }

    std::vector<size_t> lpos, rpos;
    for (const Value &k : leftKeys)
        lpos.push_back(left.columnPosition(k));
    for (const Value &k : rightKeys)
        rpos.push_back(right.columnPosition(k));
    // lpos and rpos are read in parallel: entry i of both is one key pair. This needs the equal
    // lengths checked above.
    for (size_t i = 0; i < lpos.size(); ++i) {
        const Column &a = left.columnAt(lpos[i]), &b = right.columnAt(rpos[i]);
        if ((isNumber(a) && holdsText(b)) || (holdsText(a) && isNumber(b)))
            throw std::invalid_argument("You are trying to merge on " + a.dtypeName() + " and " +
                                        b.dtypeName() +
                                        " columns. If you wish to proceed you "
                                        "should use pd.concat");
    }

    // Row pairs.
    Indexer li, ri;
    const size_t nl = left.rowCount(), nr = right.rowCount();
    if (cross) {
        // A cross join yields nl * nr rows, so 1000 rows on both sides already give a million
        // pairs.
        li.reserve(nl * nr);
        ri.reserve(nl * nr);
        for (size_t i = 0; i < nl; ++i)
            for (size_t j = 0; j < nr; ++j) {
                li.push_back(int64_t(i));
                ri.push_back(int64_t(j));
            }
    } else {
        std::vector<const Column *> lk, rk;
        for (size_t p : lpos)
            lk.push_back(&left.columnAt(p));
        for (size_t p : rpos)
            rk.push_back(&right.columnAt(p));
        // Equal keys get the same code on both sides, which is what lets a code from one side
        // index the other side's GroupRows.
        const detail::SharedCodes sc = detail::factorizeShared(lk, rk, options.sort);
        const GroupRows lg = groupRows(sc.left, sc.count), rg = groupRows(sc.right, sc.count);
        if (how == "left") {
            sideMajor(sc.left, rg, true, options.sort, lg, li, ri);
        } else if (how == "right") {
            // The roles are swapped: right is the side walked in order, so ri is filled as its own
            // list and li as the matches.
            sideMajor(sc.right, lg, true, options.sort, rg, ri, li);
        } else {
            const bool outer = how == "outer";
            // Groups come in code order. One with 2 left and 3 right rows gives 6 pairs, left row
            // outermost. When one side is empty its loop below runs zero times, so an outer join
            // adds the rows of the other side alone, and an inner join adds nothing.
            for (size_t g = 0; g < sc.count; ++g) {
                const size_t a = lg.size(g), b = rg.size(g);
                if (a > 0 && b > 0) {
                    for (size_t x = 0; x < a; ++x)
                        for (size_t y = 0; y < b; ++y) {
                            li.push_back(lg.begin(g)[x]);
                            ri.push_back(rg.begin(g)[y]);
                        }
                } else if (outer) {
                    for (size_t x = 0; x < a; ++x) {
                        li.push_back(lg.begin(g)[x]);
                        ri.push_back(-1);
                    }
                    for (size_t y = 0; y < b; ++y) {
                        li.push_back(-1);
                        ri.push_back(rg.begin(g)[y]);
                    }
                }
            }
        }
    }

    // Join fields named alike appear once: right's copy is dropped (left's when left is empty).
    std::vector<uint8_t> dropLeft(left.columnCount(), 0), dropRight(right.columnCount(), 0);
    // keep is a position in the frame whose copy stays, other is the position in the opposite
    // frame, and keptOnLeft tells which frame is which.
    struct Shared {
        size_t keep;
        size_t other;
        bool keptOnLeft;
    };
    std::vector<Shared> shared;
    for (size_t i = 0; i < lpos.size(); ++i) {
        // Keys with different names both stay as columns of their own, and neither is filled from
        // the other.
        if (!(leftKeys[i] == rightKeys[i]))
            continue;
        // The test is on left's row count, not on the result's. With an empty left the key column
        // therefore stands among right's columns.
        if (nl > 0) {
            dropRight[rpos[i]] = 1;
            shared.push_back({lpos[i], rpos[i], true});
        } else {
            dropLeft[lpos[i]] = 1;
            shared.push_back({rpos[i], lpos[i], false});
        }
    }
    ValueList keptLeft, keptRight;
    for (size_t c = 0; c < left.columnCount(); ++c)
        if (!dropLeft[c])
            keptLeft.push_back(leftLabels[c]);
    for (size_t c = 0; c < right.columnCount(); ++c)
        if (!dropRight[c])
            keptRight.push_back(rightLabels[c]);
    // Worked out after the drops, so a key shown once does not count as overlapping with its own
    // dropped copy.
    ValueList overlap;
    for (const Value &l : keptLeft)
        if (labelIn(l, keptRight) && !labelIn(l, overlap))
            overlap.push_back(l);
    const Value &ls = options.suffixes.first, &rs = options.suffixes.second;
    auto emptySuffix = [](const Value &s) {
        return s.isNone() || (s.isText() && s.text().empty());
    };
    if (!overlap.empty() && emptySuffix(ls) && emptySuffix(rs))
        throw std::invalid_argument("columns overlap but no suffix specified: " +
                                    indexRepr(overlap));
    // A label v in both frames becomes v_x and v_y under the default suffixes. A none suffix
    // returns the label untouched, while any other one turns the label into text.
    auto rename = [&](const Value &label, const Value &suffix) {
        if (!labelIn(label, overlap) || suffix.isNone())
            return label;
        return Value(labelText(label) + labelText(suffix));
    };

    std::vector<Column> cols;
    ValueList labels;
    // Both frames number their columns from 0, so a position alone is ambiguous and the side has
    // to match too. The returned pointer refers into shared, which must not grow from here on.
    auto sharedFor = [&](size_t pos, bool onLeft) -> const Shared * {
        for (const Shared &s : shared)
            if (s.keep == pos && s.keptOnLeft == onLeft)
                return &s;
        return nullptr;
    };
    for (size_t c = 0; c < left.columnCount(); ++c) {
        if (dropLeft[c])
            continue;
        // The kept side goes first, since joinKey prefers the cells of its first column.
        if (const Shared *s = sharedFor(c, true))
            cols.push_back(joinKey(left.columnAt(c), li, right.columnAt(s->other), ri));
        else
            cols.push_back(left.columnAt(c).take(li));
        labels.push_back(rename(leftLabels[c], ls));
    }
    for (size_t c = 0; c < right.columnCount(); ++c) {
        if (dropRight[c])
            continue;
        // Found here just when left has no rows. ri then holds no -1, so joinKey takes right's
        // cells directly.
        if (const Shared *s = sharedFor(c, false))
            cols.push_back(joinKey(right.columnAt(c), ri, left.columnAt(s->other), li));
        else
            cols.push_back(right.columnAt(c).take(ri));
        labels.push_back(rename(rightLabels[c], rs));
    }
    if (!indicatorName.empty()) {
        std::vector<int32_t> codes(li.size());
        // The codes index the category list below, so its order must stay left_only, right_only,
        // both. A pair has -1 on at most one side, which makes the three cases complete.
        for (size_t i = 0; i < li.size(); ++i)
            codes[i] = li[i] < 0 ? 1 : (ri[i] < 0 ? 0 : 2);
        cols.push_back(Column::category(
            std::move(codes),
            Column::object({Value("left_only"), Value("right_only"), Value("both")})));
        labels.push_back(Value(indicatorName));
    }
    return Frame(std::move(cols), Index(std::move(labels)));
}

} // namespace orvane::frame
