/*
 * Turns an expression error into a translated sentence by matching the engine's message and kind
 * against known cases, the first match winning. An error wrapped in another exception is unwrapped
 * one level and handled by a second call; anything else returns its own what() text.
 */
#include "utils/orvbase/formulafault.h"

#include "lib/expr/expr.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <exception>

namespace orvane {

namespace {

QString said(const char *text)
{
    return QCoreApplication::translate("Formula", text);
}

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

} // namespace

std::string formulaFault(const std::string &formula, const std::exception &e, int offset)
{
    const auto *fault = dynamic_cast<const expr::ExprError *>(&e);
    if (!fault) {
        // A model built from the formula keeps the engine's error nested in its own.
        try {
            // Does nothing when e carries no nested exception. A nested one of another type is
            // swallowed below, so both cases end at e.what().
            std::rethrow_if_nested(e);
        } catch (const expr::ExprError &inner) {
            return formulaFault(formula, inner, offset);
        } catch (...) {
        }
        return e.what();
    }
    const QString f = q(formula), message = q(fault->message()), kind = q(fault->kind());
    // A column of 0 or less means no known position, so the offset is not added to it. In "A = B
    // +* C" with offset 4, column 4 of the right side becomes column 8.
    const int column = fault->column() > 0 ? fault->column() + offset : 0;
    static const QRegularExpression undefined(QStringLiteral("^name '(.*)' is not defined$"));
    static const QRegularExpression function(
        QStringLiteral("^\"(.*)\" is not a supported function$"));
    // The last alternative wants an s after the underscore of the opcode name: 'add_bss' matches,
    // 'add_ddd' does not.
    static const QRegularExpression text(
        QStringLiteral("'object'|'str'|texts are not|opcode for '\\w+_[a-z]*s[a-z]*'"));
    QString out;
    if (const auto m = undefined.match(message); m.hasMatch())
        out = said("the formula '%1' uses %2, which is not one of the names it can read here: "
                   "correct the name")
                  .arg(f, m.captured(1));
    else if (const auto n = function.match(message); n.hasMatch())
        out = said("the formula '%1' calls %2, which is no function it knows: correct the name")
                  .arg(f, n.captured(1));
    else if (message == QLatin1String("expr cannot be an empty string"))
        out = said("the formula '%1' has nothing to compute: write an expression").arg(f);
    else if (kind == QLatin1String("SyntaxError"))
        out = column > 0 ? said("the formula '%1' cannot be read at column %2: correct it there")
                               .arg(f)
                               .arg(column)
                         : said("the formula '%1' cannot be read: correct it").arg(f);
    else if (kind == QLatin1String("ZeroDivisionError"))
        out = said("the formula '%1' divides by zero: change the divisor").arg(f);
    else if (text.match(message).hasMatch())
        out = said("the formula '%1' computes with text: use columns of numbers there").arg(f);
    else
        // The engine's reason stays as it is: it names the operation it could not do.
        out = said("the formula '%1' cannot be computed (%2): correct it").arg(f, message);
    return out.toStdString();
}

} // namespace orvane
