/*
 * Turns long or translucent polylines and triangle meshes into PDF operators of its own and works
 * them into a PDF that Qt has already written. While painting, polyline() and gouraud() append a
 * record to m_lines and draw a tiny marker square whose position encodes the record's index. After
 * the PDF is finished, splice() parses its cross-reference table, unpacks the page's content,
 * swaps the markers for the recorded operators and rebuilds the file with new offsets. Index k
 * ties together a record, its marker and its resource names, so records must stay in the order
 * they were drawn. Number formatting and compression are spread over the thread pool and joined in
 * order.
 */
#include "lib/plot/pdfmarks_p.h"

#include "lib/parallel/pool.h"
#include "lib/plot/gouraud_p.h"
#include "lib/plot/numbertext_p.h"

#include <QPaintEngine>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace orvane::plot {

namespace {

// A borrowed pointer, one per thread: the PdfMarks object sets it in its constructor and clears it
// in its destructor, so a painter on another thread finds null.
thread_local PdfMarks *t_active = nullptr;

// The placeholder of line k: a unit square at (kMarkX - k, kMarkY) on the device, which Qt
// writes as "x y 1 1 re" with whole numbers.
constexpr int kMarkX = -30000;
constexpr int kMarkY = -27183;

// Must match byte for byte what Qt writes for drawMark(p, k), or splice() will not find the
// marker. For k = 2 the text begins "-30002 -27183 1 1 re". The space after the first number keeps
// one index from matching as the start of a longer one.
std::string markText(size_t k)
{
    return std::to_string(kMarkX - int64_t(k)) + " " + std::to_string(kMarkY) + " 1 1 re\nf\n";
}

// A number to a thousandth of a point: finer than any renderer resolves at print resolutions,
// and few bytes to compress.
void putNumber(std::string &out, double v)
{
    putFixed(out, v, 3);
}

// "x y l" (or m) and a line end, a path's point, at `to` (room for kPointRoom), its end; null
// where a coordinate is too large for fixedDigits.
constexpr size_t kPointRoom = 4 + 2 * kMostFixedChars;

// On null, some bytes at `to` may already be overwritten, so the caller must go on from `to` and
// not from where the writing stopped. The 4 in kPointRoom pays for the two spaces, the operator
// and the line end.
char *pointDigits(char *to, QPointF q, char op)
{
    char *end = fixedDigits<3>(to, q.x());
    if (!end)
        return nullptr;
    *end = ' ';
    end = fixedDigits<3>(end + 1, q.y());
    if (!end)
        return nullptr;
    end[0] = ' ';
    end[1] = op;
    end[2] = '\n';
    return end + 3;
}

// The numbers are the operands of PDF's J operator: 0 butt, 1 round, 2 projecting square. Whatever
// is neither flat nor round is written as square.
int capCode(Qt::PenCapStyle c)
{
    return c == Qt::FlatCap ? 0 : c == Qt::RoundCap ? 1 : 2;
}

// The operands of PDF's j operator: 0 miter, 1 round, 2 bevel. Both of Qt's miter styles fall
// through to 0, and polyline() writes a miter limit just for that value.
int joinCode(Qt::PenJoinStyle j)
{
    return j == Qt::RoundJoin ? 1 : j == Qt::BevelJoin ? 2 : 0;
}

// The name is used twice, in the line's own operators and in the page's ExtGState dictionary, and
// both uses must pass the same index into m_lines.
std::string alphaName(size_t k)
{
    return "OrvA" + std::to_string(k);
}

std::string shadingName(size_t k)
{
    return "OrvSh" + std::to_string(k);
}

// Unpacks a complete zlib stream of unknown unpacked size. Truncated input ends in an exception
// too: once zlib can make no progress it returns Z_BUF_ERROR, which is neither of the accepted
// codes.
QByteArray inflate(const char *data, size_t size)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw std::runtime_error("zlib could not start");
    QByteArray out;
    // A first guess of four times the packed size, at least 4096 bytes; the loop doubles it
    // whenever it is full.
    out.resize(qsizetype(std::max<size_t>(4096, size * 4)));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(size);
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (z.total_out >= size_t(out.size()))
            out.resize(out.size() * 2);
        // Worked out anew on each pass, because the resize above may have moved the buffer.
        // total_out counts the bytes written so far over all passes.
        z.next_out = reinterpret_cast<Bytef *>(out.data()) + z.total_out;
        z.avail_out = uInt(size_t(out.size()) - z.total_out);
        rc = ::inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            throw std::runtime_error("the page's content stream does not inflate");
        }
    }
    out.resize(qsizetype(z.total_out));
    inflateEnd(&z);
    return out;
}

// zlib's stream of `in`, deflated in chunks on the pool: each chunk is a run of deflate blocks
// ending on a byte, primed with the 32 KiB before it, so that the chunks joined are one stream
// and compress nearly as well. The fastest level: zlib's default took four times as long on
// long paths for a tenth fewer bytes, and the file stays below matplotlib's.
QByteArray deflate(const QByteArray &in)
{
    constexpr size_t kChunk = size_t(1) << 15;
    constexpr size_t kWindow = size_t(1) << 15;
    const size_t n = size_t(in.size());
    // Rounded up, and at least one, so that empty input still yields a valid final block. For
    // 70,000 bytes this gives 3 chunks, of 32,768, 32,768 and 4,464 bytes.
    const size_t chunks = std::max<size_t>(1, (n + kChunk - 1) / kChunk);
    std::vector<std::string> out(chunks);
    // One int per chunk lets the workers write their results without a lock; the elements of a
    // vector<bool> share bytes and would race. Failures are gathered here and thrown after the
    // pool has finished.
    std::vector<int> failed(chunks, 0);
    std::vector<uLong> sums(chunks);
    const auto *bytes = reinterpret_cast<const Bytef *>(in.constData());
    parallel::run(chunks, [&](size_t k) {
        const size_t a = k * kChunk, b = std::min(n, a + kChunk);
        // Each chunk's checksum here, combined after: the stream's is the whole input's.
        sums[k] = adler32(adler32(0, nullptr, 0), bytes + a, uInt(b - a));
        z_stream z{};
        // Negative window bits ask for raw deflate, without zlib's header and checksum. Those may
        // occur just once in the joined stream, so they are added by hand below.
        if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            failed[k] = 1;
            return;
        }
        if (a > 0)
            deflateSetDictionary(&z, bytes + a - std::min(a, kWindow), uInt(std::min(a, kWindow)));
        std::string &o = out[k];
        // deflateBound() is a promise for a single Z_FINISH call. A sync flush appends an empty
        // block that it does not count, hence the spare bytes.
        o.resize(deflateBound(&z, uLong(b - a)) + 16);
        z.next_in = const_cast<Bytef *>(bytes + a);
        z.avail_in = uInt(b - a);
        z.next_out = reinterpret_cast<Bytef *>(o.data());
        z.avail_out = uInt(o.size());
        // Z_SYNC_FLUSH ends a chunk on a whole byte without marking the stream as finished, so the
        // next chunk can follow directly. The last chunk alone carries the final-block mark, as a
        // reader stops there.
        const int rc = ::deflate(&z, k + 1 == chunks ? Z_FINISH : Z_SYNC_FLUSH);
        if ((k + 1 == chunks && rc != Z_STREAM_END) || (k + 1 < chunks && rc != Z_OK) ||
            z.avail_in != 0)
            failed[k] = 1;
        o.resize(z.total_out);
        deflateEnd(&z);
    });
    if (std::find(failed.begin(), failed.end(), 1) != failed.end())
        throw std::runtime_error("zlib could not compress the page");
    // The six bytes are the two of the zlib header and the four of the checksum at the end.
    size_t total = 6;
    for (const std::string &o : out)
        total += o.size();
    QByteArray z;
    z.reserve(qsizetype(total));
    z.append(char(0x78));
    z.append(char(0x9c));
    for (const std::string &o : out)
        z.append(o.data(), qsizetype(o.size()));
    uLong sum = sums[0];
    // adler32_combine() needs the length of the second part, which for the last chunk is shorter:
    // 4,464 in the example of 70,000 bytes.
    for (size_t k = 1; k < chunks; ++k)
        sum = adler32_combine(sum, sums[k], z_off_t(std::min(n, (k + 1) * kChunk) - k * kChunk));
    // zlib's format stores the checksum with its highest byte first.
    for (int shift = 24; shift >= 0; shift -= 8)
        z.append(char((sum >> shift) & 0xff));
    return z;
}

// The number after `key` (as in "/Contents 9 0 R") in `body`, or -1.
long numberAfter(const QByteArray &body, const char *key)
{
    const qsizetype at = body.indexOf(key);
    if (at < 0)
        return -1;
    // Starts at the first occurrence of the key. The blanks are skipped by hand because from_chars
    // does not skip them, and parsing stops at the first character that is no digit, so "9 0 R"
    // gives 9. A value that does not start with a number, such as an array, gives -1.
    const char *p = body.constData() + at + qsizetype(std::strlen(key));
    const char *end = body.constData() + body.size();
    while (p < end && (*p == ' ' || *p == '\n' || *p == '\r'))
        ++p;
    long v = -1;
    const auto res = std::from_chars(p, end, v);
    return res.ec == std::errc() ? v : -1;
}

// Draws line k's placeholder, where the splice finds it.
void drawMark(QPainter *p, size_t k)
{
    p->save();
    // The marker must land at the same device position whatever the plot's transform is, since its
    // coordinates are searched for as text. The clip is left alone, so the spliced operators
    // inherit it.
    p->resetTransform();
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::black);
    p->drawRect(QRectF(kMarkX - int(k), kMarkY, 1, 1));
    p->restore();
}

} // namespace

PdfMarks::PdfMarks(bool shadings) : m_shadings(shadings)
{
    // The first object on a thread stays the active one; another made while it lives records
    // nothing through active(), and its destructor leaves the pointer alone.
    if (!t_active)
        t_active = this;
}

PdfMarks::~PdfMarks()
{
    if (t_active == this)
        t_active = nullptr;
}

PdfMarks *PdfMarks::active()
{
    return t_active;
}

// All the tests come before anything is recorded or drawn, so on false the caller can still draw
// the line in the ordinary way. On true the line counts as handled, even if it is wholly
// transparent.
bool PdfMarks::polyline(QPainter *p, const QPointF *pts, int n)
{
    constexpr int kFrom = 1024;
    const QPaintEngine *engine = p->paintEngine();
    const QPen pen = p->pen();
    if (n < 2 || !engine || engine->type() != QPaintEngine::Pdf || pen.isCosmetic() ||
        pen.widthF() <= 0 || pen.brush().style() != Qt::SolidPattern ||
        (pen.style() != Qt::SolidLine && pen.style() != Qt::CustomDashLine))
        return false;
    const QColor colour = pen.color();
    const double alpha = colour.alphaF() * p->opacity();
    if (n < kFrom && alpha >= 1)
        return false;
    // Points are written in device coordinates, so the pen's width must be scaled as well. That
    // works with a single number if both axes scale by the same amount; a mirrored axis is fine,
    // as the signs are ignored. Rotation and shear are refused.
    const QTransform t = p->combinedTransform();
    if (t.type() > QTransform::TxScale || std::fabs(t.m11()) != std::fabs(t.m22()) || t.m11() == 0)
        return false;
    // NaN and infinity cannot be written as PDF numbers, so one such point hands the whole line
    // back to the caller.
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(pts[i].x()) || !std::isfinite(pts[i].y()))
            return false;
    const double scale = std::fabs(t.m11());
    const double width = pen.widthF() * scale;
    Line line;
    line.alpha = alpha;
    std::string &g = line.ops;
    g.reserve(size_t(n) * 18 + 256);
    if (alpha < 1) {
        g += '/';
        // The index this line will have once it is pushed below. splice() builds the same name
        // from that index, so nothing may be added to m_lines in between.
        g += alphaName(m_lines.size());
        g += " gs\n";
    }
    for (double c : {colour.redF(), colour.greenF(), colour.blueF()}) {
        putNumber(g, c);
        g += ' ';
    }
    g += "RG\n";
    putNumber(g, width);
    g += " w ";
    g += char('0' + capCode(pen.capStyle()));
    g += " J ";
    g += char('0' + joinCode(pen.joinStyle()));
    g += " j ";
    if (joinCode(pen.joinStyle()) == 0) {
        putNumber(g, std::max(1.0, pen.miterLimit()));
        g += " M ";
    }
    g += '[';
    if (pen.style() == Qt::CustomDashLine) {
        // The pattern and offset count in pen widths, as Qt's dasher takes them.
        const QList<qreal> dashes = pen.dashPattern();
        for (qsizetype k = 0; k < dashes.size(); ++k) {
            if (k)
                g += ' ';
            // PDF takes dash lengths in its own units, not in pen widths: a pattern of 4 and 2
            // with a width of 1.5 becomes 6 and 3.
            putNumber(g, dashes[k] * width);
        }
        g += "] ";
        putNumber(g, pen.dashOffset() * width);
    } else {
        g += "] 0";
    }
    g += " d\n";
    // Formatted in chunks on the pool, joined in order.
    constexpr int kChunk = 1 << 12;
    // Rounded up: 10,000 points make 3 chunks, of 4,096, 4,096 and 1,808 points. Just the very
    // first point gets "m"; later chunks go on with "l", so the joined text is one path.
    const int chunks = (n + kChunk - 1) / kChunk;
    std::vector<std::string> text(static_cast<size_t>(chunks));
    parallel::run(size_t(chunks), [&](size_t k) {
        const int a = int(k) * kChunk, b = std::min(n, a + kChunk);
        // Written in place, room for the longest point the integer route writes.
        std::string &o = text[k];
        o.resize(size_t(b - a) * kPointRoom);
        char *at = o.data();
        for (int i = a; i < b; ++i) {
            const QPointF q = t.map(pts[i]);
            if (char *end = pointDigits(at, q, i ? 'l' : 'm')) {
                at = end;
                continue;
            }
            // A coordinate too large for the quick route. The string is cut to what is finished,
            // which also drops half-written digits, the point is appended by the slower route, and
            // room is added again for the b - i - 1 points left. `at` is set anew because the
            // string may have moved.
            o.resize(size_t(at - o.data()));
            putNumber(o, q.x());
            o += ' ';
            putNumber(o, q.y());
            o += i ? " l\n" : " m\n";
            const size_t used = o.size();
            o.resize(used + size_t(b - i - 1) * kPointRoom);
            at = o.data() + used;
        }
        o.resize(size_t(at - o.data()));
    });
    for (const std::string &o : text)
        g += o;
    g += "S\n";
    // Pushed before the marker is drawn, so that the marker's index is the last one. A line of
    // alpha 0 keeps its record but gets no marker, and splice() skips it by the same test.
    m_lines.push_back(std::move(line));
    if (alpha > 0)
        drawMark(p, m_lines.size() - 1);
    return true;
}

bool PdfMarks::gouraud(QPainter *p, const GouraudMesh &mesh)
{
    const QPaintEngine *engine = p->paintEngine();
    if (!m_shadings || !engine || engine->type() != QPaintEngine::Pdf)
        return false;
    const QTransform t = p->combinedTransform();
    // Unlike a polyline, a mesh has no pen width, so its two axes may scale differently.
    if (t.type() > QTransform::TxScale || t.m11() == 0 || t.m22() == 0)
        return false;
    // Poppler paints a translucent free-form shading opaque, in patches: such a mesh stays
    // an image.
    if (mesh.alpha * p->opacity() < 1)
        return false;
    const size_t n = mesh.points.size();
    Line line;
    if (n >= 3) {
        // As matplotlib writes it: 32-bit places over the corners' range widened by 256 points,
        // 8-bit colours, a zero flag (a triangle of its own) before each corner.
        std::vector<QPointF> at(n);
        double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
        for (size_t i = 0; i < n; ++i) {
            at[i] = t.map(mesh.points[i]);
            x0 = std::min(x0, at[i].x());
            x1 = std::max(x1, at[i].x());
            y0 = std::min(y0, at[i].y());
            y1 = std::max(y1, at[i].y());
        }
        // The widening also keeps the spans at 512 or more, so the divisions below never divide by
        // zero, even if all corners coincide. Corners from x = 100 to 300 give a range of -156 to
        // 556, and x = 100 is stored at 256/712, about 0.36 of the 32-bit range.
        x0 -= 256, x1 += 256, y0 -= 256, y1 += 256;
        const double fx = 4294967295.0 / (x1 - x0), fy = 4294967295.0 / (y1 - y0);
        // Twelve bytes per corner: the flag, four for x, four for y and three for the colour. The
        // zero fill supplies the flag, which is not written again.
        QByteArray data(qsizetype(n) * 12, '\0');
        const auto put32 = [](char *o, double v) {
            const auto u = uint32_t(std::clamp(std::floor(v + 0.5), 0.0, 4294967295.0));
            for (int k = 0; k < 4; ++k)
                o[k] = char((u >> (24 - 8 * k)) & 0xff);
        };
        for (size_t i = 0; i < n; ++i) {
            char *o = data.data() + qsizetype(i) * 12;
            put32(o + 1, (at[i].x() - x0) * fx);
            put32(o + 5, (at[i].y() - y0) * fy);
            for (int k = 0; k < 3; ++k)
                o[9 + k] = char(mesh.colours[i][size_t(k)]);
        }
        const QByteArray z = deflate(data);
        std::string d = "<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 32 "
                        "/BitsPerComponent 8 /BitsPerFlag 8 /AntiAlias false /Decode [";
        for (double v : {x0, x1, y0, y1}) {
            putFixed(d, v, 6);
            d += ' ';
        }
        d += "0 1 0 1 0 1] /Filter /FlateDecode /Length " + std::to_string(z.size()) +
             " >>\nstream\n";
        // Kept without its "N 0 obj" line, because the object's number is not known until splice()
        // has read how many objects Qt wrote.
        line.shading = QByteArray::fromStdString(d) + z + "\nendstream\nendobj\n";
        // Painted inside the axes' box.
        const QRectF box = t.mapRect(mesh.clip);
        std::string &g = line.ops;
        for (double v : {box.x(), box.y(), box.width(), box.height()}) {
            putNumber(g, v);
            g += ' ';
        }
        g += "re W n\n/" + shadingName(m_lines.size()) + " sh\n";
    } else {
        // Fewer than three corners make no triangle. Alpha 0 marks the record as empty, so it gets
        // no marker, and the call still returns true.
        line.alpha = 0;
    }
    m_lines.push_back(std::move(line));
    if (m_lines.back().alpha > 0)
        drawMark(p, m_lines.size() - 1);
    return true;
}

QByteArray PdfMarks::splice(const QByteArray &pdf) const
{
    const auto fault = [](const std::string &what) {
        return std::runtime_error("the PDF writer's output has " + what);
    };
    // The cross-reference table: every object's place, so each is copied whole by its span.
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (sx < 0)
        throw fault("no startxref");
    const long xrefAt = numberAfter(pdf.mid(sx), "startxref");
    if (xrefAt <= 0 || xrefAt >= pdf.size() || !pdf.mid(xrefAt).startsWith("xref"))
        throw fault("no cross-reference table");
    const qsizetype trailerAt = pdf.indexOf("trailer", xrefAt);
    if (trailerAt < 0)
        throw fault("no trailer");
    // Row 0 is the word "xref", row 1 holds the first number and the count, and object k stands in
    // row k + 2.
    const QList<QByteArray> rows = pdf.mid(xrefAt, trailerAt - xrefAt).split('\n');
    if (rows.size() < 3)
        throw fault("an empty cross-reference table");
    const QList<QByteArray> head = rows[1].trimmed().split(' ');
    if (head.size() != 2 || head[0] != "0")
        throw fault("a cross-reference table in several sections");
    const int count = head[1].toInt();
    if (count < 1 || rows.size() < count + 2)
        throw fault("a short cross-reference table");
    struct Object {
        long offset;
        int number;
        qsizetype end = 0;
    };
    std::vector<Object> objects;
    for (int k = 0; k < count; ++k) {
        const QList<QByteArray> f = rows[k + 2].trimmed().split(' ');
        if (f.size() != 3)
            throw fault("a malformed cross-reference entry");
        if (f[2] == "n") {
            const long off = f[0].toLong();
            if (off <= 0 || off >= xrefAt)
                throw fault("an object outside the file");
            objects.push_back({off, k});
        }
    }
    // The table is ordered by object number, not by place. Sorted by offset, an object ends where
    // the next begins, and the last one ends at the table. Pointers and references into this
    // vector are taken from here on, so it must not change again.
    std::sort(objects.begin(), objects.end(),
              [](const Object &a, const Object &b) { return a.offset < b.offset; });
    for (size_t k = 0; k < objects.size(); ++k)
        objects[k].end = k + 1 < objects.size() ? objects[k + 1].offset : xrefAt;
    const auto body = [&](const Object &o) { return pdf.mid(o.offset, o.end - o.offset); };
    const auto byNumber = [&](long number) -> const Object & {
        for (const Object &o : objects)
            if (o.number == number)
                return o;
        throw fault("no object " + std::to_string(number));
    };
    // The one page, its content stream and resources.
    const Object *page = nullptr;
    for (const Object &o : objects) {
        const QByteArray b = body(o);
        const qsizetype at = b.indexOf("/Type /Page");
        // "/Type /Page" is 11 characters long; an 's' right after it means the page tree node
        // "/Pages", which is passed over.
        if (at >= 0 && at + 11 < b.size() && b[at + 11] != 's') {
            if (page)
                throw fault("more than one page");
            page = &o;
        }
    }
    if (!page)
        throw fault("no page");
    const QByteArray pageBody = body(*page);
    const long contentsNo = numberAfter(pageBody, "/Contents");
    const long resourcesNo = numberAfter(pageBody, "/Resources");
    if (contentsNo < 0 || resourcesNo < 0)
        throw fault("a page without its own content stream and resources");
    const Object &contents = byNumber(contentsNo);
    const Object &resources = byNumber(resourcesNo);
    QByteArray streamObj = body(contents);
    const long lengthNo = numberAfter(streamObj, "/Length");
    const qsizetype dataAt = streamObj.indexOf("stream\n");
    if (lengthNo < 0 || dataAt < 0)
        throw fault("a content stream without its length");
    // The length is an object of its own, written after the stream, or given inline.
    long length = -1;
    // The same number means two things. In "/Length 10 0 R" it is the object to look up, whose
    // value is then read after its "obj"; in "/Length 5321" it is the length itself.
    bool lengthObject =
        streamObj.indexOf(QByteArray("/Length ") + QByteArray::number(lengthNo) + " 0 R") >= 0;
    if (lengthObject)
        length = numberAfter(body(byNumber(lengthNo)), "obj");
    else
        length = lengthNo;
    const qsizetype from = dataAt + 7;
    if (length < 0 || from + length > streamObj.size())
        throw fault("a content stream longer than its object");
    const bool flate = streamObj.left(dataAt).contains("/FlateDecode");
    const QByteArray page0 =
        flate ? inflate(streamObj.constData() + from, size_t(length)) : streamObj.mid(from, length);

    // Each placeholder in drawing order, in the state Qt set up for it.
    size_t extra = 0;
    for (const Line &l : m_lines)
        extra += l.ops.size() + 4;
    QByteArray content;
    content.reserve(page0.size() + qsizetype(extra));
    qsizetype at = 0;
    for (size_t k = 0; k < m_lines.size(); ++k) {
        if (!(m_lines[k].alpha > 0))
            continue;
        const std::string mark = markText(k);
        // The search goes on from the end of the previous marker, which relies on markers standing
        // in the page in the order of m_lines.
        const qsizetype hit = page0.indexOf(QByteArray::fromStdString(mark), at);
        if (hit < 0)
            throw fault("lost the place of line " + std::to_string(k + 1) + " of " +
                        std::to_string(m_lines.size()));
        content.append(page0.constData() + at, hit - at);
        // The q and Q pair saves and restores the graphics state, so a line's colour, width,
        // dashes, alpha or clip does not leak into what Qt draws next.
        content.append("q\n");
        content.append(m_lines[k].ops.data(), qsizetype(m_lines[k].ops.size()));
        content.append("Q\n");
        at = hit + qsizetype(mark.size());
    }
    content.append(page0.constData() + at, page0.size() - at);
    const QByteArray stream = flate ? deflate(content) : content;

    // The alpha of each translucent line, beside Qt's own graphics states.
    QByteArray states;
    for (size_t k = 0; k < m_lines.size(); ++k)
        if (m_lines[k].alpha < 1 && m_lines[k].alpha > 0) {
            // CA is the alpha for strokes and ca the one for fills; both get the line's value.
            std::string s = "/" + alphaName(k) + " << /CA ";
            putNumber(s, m_lines[k].alpha);
            s += " /ca ";
            putNumber(s, m_lines[k].alpha);
            s += " >>\n";
            states.append(s.data(), qsizetype(s.size()));
        }
    // Each shading an object after Qt's, named in the page's resources.
    QByteArray shadings;
    int added = 0;
    // Qt's objects are numbered 0 to count - 1, so new ones start at count: with 20 entries, two
    // shadings become 20 and 21. The loop that writes the objects below must use the same test and
    // order, or the names would point at the wrong shadings.
    for (size_t k = 0; k < m_lines.size(); ++k)
        if (!m_lines[k].shading.isEmpty() && m_lines[k].alpha > 0)
            shadings.append("/" + QByteArray::fromStdString(shadingName(k)) + " " +
                            QByteArray::number(count + added++) + " 0 R\n");
    QByteArray resourceObj = body(resources);
    if (!shadings.isEmpty()) {
        if (resourceObj.contains("/Shading"))
            throw fault("shadings of its own");
        const qsizetype open = resourceObj.indexOf("<<");
        if (open < 0)
            throw fault("page resources that are not a dictionary");
        resourceObj.insert(open + 2, "\n/Shading <<\n" + shadings + ">>\n");
    }
    if (!states.isEmpty()) {
        const qsizetype gs = resourceObj.indexOf("/ExtGState <<");
        if (gs >= 0) {
            // 13 is the length of "/ExtGState <<", so the entries go just inside the dictionary
            // that is already there.
            resourceObj.insert(gs + 13, "\n" + states);
        } else {
            const qsizetype open = resourceObj.indexOf("<<");
            if (open < 0)
                throw fault("page resources that are not a dictionary");
            resourceObj.insert(open + 2, "\n/ExtGState <<\n" + states + ">>\n");
        }
    }

    // The file again, object by object in their order, and the table of their new places.
    QByteArray out;
    qsizetype shadingBytes = 0;
    for (const Line &l : m_lines)
        shadingBytes += l.shading.size() + 32;
    out.reserve(pdf.size() + stream.size() + states.size() + shadingBytes);
    out.append(pdf.constData(), objects.empty() ? xrefAt : objects.front().offset);
    // -1 stands for a number with no object in the file; it becomes a free entry in the new table.
    std::vector<long> placed(size_t(count), -1);
    for (const Object &o : objects) {
        placed[size_t(o.number)] = long(out.size());
        // Compared by address, as `contents` and `resources` refer to elements of this same
        // vector.
        if (&o == &contents) {
            QByteArray dict = streamObj.left(from);
            // An inline length is corrected in the stream's own dictionary. A length kept as an
            // object is rewritten when the loop reaches that object.
            if (!lengthObject)
                dict.replace(QByteArray("/Length ") + QByteArray::number(lengthNo),
                             QByteArray("/Length ") + QByteArray::number(stream.size()));
            out.append(dict);
            out.append(stream);
            out.append("\nendstream\nendobj\n");
        } else if (lengthObject && o.number == lengthNo) {
            out.append(QByteArray::number(lengthNo) + " 0 obj\n" +
                       QByteArray::number(stream.size()) + "\nendobj\n");
        } else if (&o == &resources) {
            out.append(resourceObj);
        } else {
            out.append(pdf.constData() + o.offset, o.end - o.offset);
        }
    }
    placed.resize(size_t(count + added), -1);
    for (size_t k = 0, j = 0; k < m_lines.size(); ++k)
        if (!m_lines[k].shading.isEmpty() && m_lines[k].alpha > 0) {
            const int number = count + int(j++);
            placed[size_t(number)] = long(out.size());
            out.append(QByteArray::number(number) + " 0 obj\n");
            out.append(m_lines[k].shading);
        }
    QByteArray trailer = pdf.mid(trailerAt, sx - trailerAt);
    if (added > 0) {
        const QByteArray size = "/Size " + QByteArray::number(count);
        const qsizetype sizeAt = trailer.indexOf(size);
        // A digit right after the match would mean a longer number, as "/Size 20" is also the
        // start of "/Size 201".
        if (sizeAt < 0 || (sizeAt + size.size() < trailer.size() &&
                           std::isdigit(static_cast<unsigned char>(trailer[sizeAt + size.size()]))))
            throw fault("a trailer without its table's size");
        trailer.replace(sizeAt, size.size(), "/Size " + QByteArray::number(count + added));
    }
    const long newXref = long(out.size());
    out.append("xref\n0 " + QByteArray::number(count + added) + "\n");
    char entry[48];
    for (int k = 0; k < count + added; ++k) {
        if (placed[size_t(k)] < 0)
            std::snprintf(entry, sizeof entry, "%010d 65535 f \n", 0);
        else
            std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", placed[size_t(k)]);
        // A table entry must be exactly 20 bytes, line end included, because readers find entry k
        // by multiplying: ten digits, a space, five digits, a space, the letter, a space and the
        // newline.
        out.append(entry, 20);
    }
    out.append(trailer);
    out.append("startxref\n" + QByteArray::number(qlonglong(newXref)) + "\n%%EOF\n");
    return out;
}

} // namespace orvane::plot
