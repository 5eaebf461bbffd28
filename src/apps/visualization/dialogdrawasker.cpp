/*
 * Answers the questions of a drawing figure by opening dialogs, and lets some of those dialogs be
 * replaced at run time. A question finds its window through widgetOf(), which falls back to the
 * anchor a living DrawPromptAnchor has set. The pie, box and statistical dialogs sit in
 * function-local statics that the provide functions overwrite, and an empty slot answers
 * std::nullopt. installDialogDrawAsker() puts the asker in use and gives the statistics their
 * runner.
 */
#include "apps/visualization/dialogdrawasker.h"

#include "apps/visualization/figureeditwidget/artistsetter/snsdispprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/snspairprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/snsviolinprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/artistdefaults.h"
#include "apps/visualization/figureeditwidget/mpltool/heatmapsetdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/pieinitparm.h"

#include "apps/visualization/orvfig/base/drawstatistics.h"
#include "lib/parallel/pool.h"
#include "utils/orvbase/busywork.h"
#include "widget/basewidget/asker.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <map>
#include <stdexcept>
#include <typeinfo>

namespace orvane::visualization {

namespace {

// A question's title and label in the language shown; its items are answers read back and
// stay as they are.
QString caption(const std::string &text)
{
    return QCoreApplication::translate("DrawAsker", text.c_str());
}

// The one anchor shared by widgetOf(), the statistics runner and DrawPromptAnchor. A QPointer
// turns null when its window is destroyed, so the tests for null here also cover a closed window.
QPointer<QWidget> &promptAnchor()
{
    static QPointer<QWidget> anchor;
    return anchor;
}

// The window a question opens over: the asking one, or while it is not shown (a figure being
// drawn), the anchor.
QWidget *widgetOf(QObject *parent)
{
    QWidget *found = nullptr;
    // The asking object itself counts, then its parents upwards; the first widget found ends the
    // walk. Without a visible anchor that widget is returned even if hidden, or null if there was
    // none.
    for (QObject *o = parent; o && !found; o = o->parent())
        found = qobject_cast<QWidget *>(o);
    if ((!found || !found->isVisible()) && promptAnchor() && promptAnchor()->isVisible())
        return promptAnchor();
    return found;
}

// Returned by reference so that providePieDialog() can assign to it; the built-in dialog is only
// the starting value.
PieSettingsDialog &pieDialog()
{
    static PieSettingsDialog d = [](QWidget *parent, int wedges) {
        GetPieInitParm dialog(parent, wedges);
        return dialog.getValue();
    };
    return d;
}

SettingsDialog &boxDialog()
{
    static SettingsDialog d = [](QWidget *parent) {
        GetboxInitParm dialog(parent);
        return dialog.getValue();
    };
    return d;
}

std::map<std::string, DrawParmDialog> &drawParmDialogs()
{
    static std::map<std::string, DrawParmDialog> d{
        {"SNS_DIS",
         [](QWidget *parent, const ValueDict &setting) {
             return SNSDISEditer(setting, parent).getValue();
         }},
        {"SNS_PAIR",
         [](QWidget *parent, const ValueDict &setting) {
             return Snspairstyler(setting, parent).getValue();
         }},
        {"SNS_VIOLIN", [](QWidget *parent, const ValueDict &setting) {
             // The violin dialog takes the columns alone, not the whole setting, so a setting
             // without them is refused before a dialog is built.
             const Value *columns = setting.find("datalist");
             if (!columns)
                 throw std::invalid_argument("violin settings: no \"datalist\"");
             return Snsviolinstyler(*columns, parent).getValue();
         }}};
    return d;
}

} // namespace

std::optional<int> DialogDrawAsker::integer(QObject *parent, const std::string &title,
                                            const std::string &label, int value, int minimum,
                                            int maximum)
{
    return gui::asker().integer(widgetOf(parent), caption(title), caption(label), value, minimum,
                                maximum);
}

std::optional<std::string> DialogDrawAsker::choice(QObject *parent, const DrawChoice &q)
{
    QStringList items;
    for (const std::string &s : q.items)
        items << QString::fromStdString(s);
    const std::optional<QString> a = gui::asker().item(
        widgetOf(parent), caption(q.title), caption(q.label), items, q.current, q.editable);
    if (!a)
        return std::nullopt;
    return a->toStdString();
}

std::optional<ValueDict> DialogDrawAsker::pieParams(QObject *parent, int wedges)
{
    // An empty function is tested first, since calling it would throw std::bad_function_call; the
    // question then answers std::nullopt.
    return pieDialog() ? pieDialog()(widgetOf(parent), wedges) : std::nullopt;
}

std::optional<ValueDict> DialogDrawAsker::colormeshParams(QObject *parent)
{
    Coloemeshparm dialog(widgetOf(parent));
    return dialog.getValue();
}

std::optional<ValueDict> DialogDrawAsker::boxParams(QObject *parent)
{
    return boxDialog() ? boxDialog()(widgetOf(parent)) : std::nullopt;
}

std::optional<ValueDict> DialogDrawAsker::drawparm(QObject *parent, const std::string &kind,
                                                   const ValueDict &setting)
{
    // find() and not operator[], which would add an empty entry for each unknown kind asked about.
    const auto it = drawParmDialogs().find(kind);
    if (it == drawParmDialogs().end() || !it->second)
        return std::nullopt;
    return it->second(widgetOf(parent), setting);
}

void provideDrawParmDialog(const std::string &kind, DrawParmDialog dialog)
{
    if (dialog)
        drawParmDialogs()[kind] = std::move(dialog);
    else
        drawParmDialogs().erase(kind);
}

void providePieDialog(PieSettingsDialog dialog)
{
    pieDialog() = std::move(dialog);
}

void provideBoxDialog(SettingsDialog dialog)
{
    boxDialog() = std::move(dialog);
}

void installDialogDrawAsker()
{
    // Static because setDrawAsker() is given its address, which has to stay valid after this
    // function returns.
    static DialogDrawAsker asker;
    // An asker a test installed stays.
    const auto &current = drawAsker();
    // typeid of the reference gives the dynamic type, so only a plain DrawAsker is replaced. A
    // derived one, this asker included, is left in place, which lets the function run twice.
    if (typeid(current) == typeid(DrawAsker))
        setDrawAsker(&asker);
    provideStatisticsRunner([](const std::function<void()> &work) {
        // Off the GUI thread nothing waits on a window: the work runs where it is.
        if (!qApp || QThread::currentThread() != qApp->thread()) {
            work();
            return;
        }
        // With neither an anchor nor an active window this is null, and the notice gets no window
        // to lie over.
        QWidget *over = promptAnchor() ? promptAnchor().data() : QApplication::activeWindow();
        try {
            runBusyHoldingInput(over, caption("Computing the figure's statistics ..."), work);
        } catch (const parallel::Stopped &) {
            // The user's Cancel: the draw ends as a cancelled question ends it.
            throw std::runtime_error("Cancel plot");
        }
    });
}

// The anchor in force is remembered and put back by the destructor, so a nested anchor gives way
// to the outer one when it ends.
DrawPromptAnchor::DrawPromptAnchor(QWidget *anchor) : m_previous(promptAnchor())
{
    promptAnchor() = anchor;
}

DrawPromptAnchor::~DrawPromptAnchor()
{
    promptAnchor() = m_previous;
}

} // namespace orvane::visualization
