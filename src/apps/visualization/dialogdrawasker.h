#pragma once

#include "apps/visualization/orvfig/base/drawasker.h"

#include <functional>
#include <string>

class QWidget;

namespace orvane::visualization {

// The drawing questions as real dialogs, through the windows' asker (orvane::gui::asker()),
// so that tests and the GUI monkey answer them as every other question. The pie question is
// the pie settings dialog (GetPieInitParm), the box question the box dialog (GetboxInitParm,
// whose Cancel draws its opening choices).
class DialogDrawAsker : public DrawAsker {
public:
    std::optional<int> integer(QObject *parent, const std::string &title, const std::string &label,
                               int value, int minimum, int maximum) override;
    std::optional<std::string> choice(QObject *parent, const DrawChoice &question) override;
    std::optional<ValueDict> pieParams(QObject *parent, int wedges = 0) override;
    std::optional<ValueDict> boxParams(QObject *parent) override;
    // The "Colormesh Init" dialog, run modally over the asking window.
    std::optional<ValueDict> colormeshParams(QObject *parent) override;
    // The statistical dialogs: "SNS_DIS" the distribution dialog on {"baseparm", "datalist"},
    // "SNS_PAIR" the pair dialog on {"baseparm", "datalist"}, "SNS_VIOLIN" the violin dialog
    // on {"datalist"}; other kinds answer as Cancel until
    // their dialog is provided.
    std::optional<ValueDict> drawparm(QObject *parent, const std::string &kind,
                                      const ValueDict &setting) override;
};

using SettingsDialog = std::function<std::optional<ValueDict>(QWidget *parent)>;
using PieSettingsDialog = std::function<std::optional<ValueDict>(QWidget *parent, int wedges)>;
// Replaces the dialog that answers the pie (or box) settings question; empty makes the
// question answer as Cancel.
void providePieDialog(PieSettingsDialog dialog);
void provideBoxDialog(SettingsDialog dialog);

using DrawParmDialog =
    std::function<std::optional<ValueDict>(QWidget *parent, const ValueDict &setting)>;
// Installs the dialog that answers the drawing keywords of statistical kind `kind`; empty
// removes it.
void provideDrawParmDialog(const std::string &kind, DrawParmDialog dialog);

// Makes the dialog asker the one in use, and a draw's large statistics run on a worker with a
// notice while the windows keep painting and hold their input (done once by the figure entry
// and the main window).
void installDialogDrawAsker();

// While one lives, a question asked by a figure that no window shows yet (one being drawn)
// opens over `anchor`, the window it is drawn from, and not where the unshown figure would be.
class DrawPromptAnchor {
public:
    explicit DrawPromptAnchor(QWidget *anchor);
    ~DrawPromptAnchor();
    DrawPromptAnchor(const DrawPromptAnchor &) = delete;
    DrawPromptAnchor &operator=(const DrawPromptAnchor &) = delete;

private:
    QWidget *m_previous;
};

} // namespace orvane::visualization
