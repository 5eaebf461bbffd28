#pragma once

// The modules' stand-alone runs behind one launcher, `orvane-demo NAME`: each entry makes the
// application from the command line (the launcher's own name and the module's name taken
// off), builds its panel, dialog or window, shows it and ends with the event loop's status.
#include "widget/basewidget/orvqtwidget.h"

#include <QApplication>
#include <QWidget>

#include <memory>
#include <vector>

namespace orvane::demo {

struct Entry {
    const char *name; // the module's name
    const char *what; // one line for the list
    int (*run)(int argc, char **argv);
};

// Every entry, in the order the launcher lists them.
const std::vector<Entry> &entries();

// Shows `window` inside the screen, raised, and runs the loop (gui::execDemo). With
// ORVANE_DEMO_PRESS set to "ok" or "cancel" (the smoke tests) the loop first presses that button of
// the window's button box, so a dialog's answer is printed and the loop ends when the dialog
// closes. With ORVANE_SCREENSHOT_DIR set, the window is saved there as demo_<name>.png once shown.
int exec(QApplication &app, QWidget &window, const char *name);

// The run of a settings panel: `Panel` built over `settings`, without a parent.
template <class Panel, class Settings>
int panel(int argc, char **argv, const char *name, const Settings &settings)
{
    QApplication app(argc, argv);
    Panel window(settings);
    return exec(app, window, name);
}

int axesprefs(int argc, char **argv);
int axesmarginalprefs(int argc, char **argv);

} // namespace orvane::demo
