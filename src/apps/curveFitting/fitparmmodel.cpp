/*
 * Lets a view edit the start value and bounds of fit parameters directly in the caller's parameter
 * set. Rows follow the names listed at construction, and each read or write looks its parameter up
 * by that name. An edit is parsed, checked together with the parameter's two other numbers, and
 * only then written; a refusal leaves the set alone, is kept as the last error and is sent out as
 * a signal.
 */
#include "apps/curveFitting/fitparmmodel.h"

#include "lib/value/value.h"

#include <cmath>
#include <cstdio>

namespace orvane::curveFitting {

QString floatRepr(double v)
{
    return QString::fromStdString(pythonFloatRepr(v));
}

namespace {

// "{:.4f}": four decimals, inf and -inf spelled as Python spells them.
QString fourDecimals(double v)
{
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QString::number(v, 'f', 4);
}

// Python's float() of an edited text: decimals, exponents, inf, -inf and nan.
std::optional<double> parseNumber(const QString &text)
{
    // Lower-casing lets "Inf" and "INFINITY" match the spellings below.
    const QString t = text.trimmed().toLower();
    if (t == "inf" || t == "+inf" || t == "infinity" || t == "+infinity")
        return HUGE_VAL;
    if (t == "-inf" || t == "-infinity")
        return -HUGE_VAL;
    if (t == "nan" || t == "+nan" || t == "-nan")
        return std::nan("");
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

// The names are copied once and fix which parameter each row shows, while rowCount asks the live
// set; a parameter added or removed later would put the two out of step.
LMFPModel::LMFPModel(fit::Parameters &parmdata) : viewparm(parmdata), parmkey(parmdata.names()) {}

int LMFPModel::rowCount(const QModelIndex &) const
{
    return int(viewparm.size());
}

int LMFPModel::columnCount(const QModelIndex &) const
{
    return 4;
}

QVariant LMFPModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        if (orientation == Qt::Horizontal)
            return section >= 0 && section < header.size() ? header[section] : QVariant();
        return QString::number(section);
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

QVariant LMFPModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(parmkey.size()))
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignVCenter | Qt::AlignHCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    const fit::Parameter &p = viewparm.at(parmkey[size_t(index.row())]);
    if (index.column() == 0)
        return QString::fromStdString(p.name());
    // Column 1 is the start value, 2 the lower bound, 3 the upper bound; setData uses the same
    // mapping.
    const double v = index.column() == 1 ? p.value() : index.column() == 2 ? p.min() : p.max();
    // The cell shows four decimals; the tool tip and the editor the whole number, so that an
    // editor closed unchanged does not round the start value.
    if (role == Qt::DisplayRole)
        return fourDecimals(v);
    return floatRepr(v);
}

Qt::ItemFlags LMFPModel::flags(const QModelIndex &index) const
{
    if (index.column() == 0)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEditable | Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool LMFPModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= int(parmkey.size()))
        return false;
    // Names are read-only: such an edit reports success and changes nothing.
    if (index.column() == 0)
        return true;
    fit::Parameter &p = viewparm.at(parmkey[size_t(index.row())]);
    const auto refuse = [&](const QString &why) {
        m_error = why;
        std::fprintf(stdout, "%s\n", why.toUtf8().constData());
        emit refused(why);
        return false;
    };
    // An editor that hands back a double skips the text parser; anything else is read as text.
    const std::optional<double> v = value.typeId() == QMetaType::Double
                                        ? std::optional<double>(value.toDouble())
                                        : parseNumber(value.toString());
    const QString name = QString::fromStdString(p.name());
    if (!v)
        return refuse(QStringLiteral("%1: '%2' is not a number").arg(name, value.toString()));
    if (std::isnan(*v))
        return refuse(QStringLiteral("%1: a start value or bound cannot be nan").arg(name));
    // The new number goes into one of three local copies, so the checks see the parameter as it
    // would become. With start 5 and bounds 0 and 10, setting the upper bound to 3 is refused
    // since 5 lies above it, and p is still untouched.
    double value0 = p.value(), lo = p.min(), hi = p.max();
    (index.column() == 1 ? value0 : index.column() == 2 ? lo : hi) = *v;
    if (lo > hi)
        return refuse(QStringLiteral("%1: the lower bound %2 is above the upper bound %3")
                          .arg(name, floatRepr(lo), floatRepr(hi)));
    if (lo == hi)
        return refuse(
            QStringLiteral("%1: the lower and upper bounds are both %2").arg(name, floatRepr(lo)));
    if (value0 < lo || value0 > hi)
        return refuse(QStringLiteral("%1: the start value %2 is outside [%3, %4]")
                          .arg(name, floatRepr(value0), floatRepr(lo), floatRepr(hi)));
    // The reset makes attached views read all cells again. It starts only after the last check, so
    // a refused edit does not disturb the view.
    beginResetModel();
    p.setBounds(lo, hi);
    p.setValue(value0);
    endResetModel();
    m_error.clear();
    return true;
}

} // namespace orvane::curveFitting
