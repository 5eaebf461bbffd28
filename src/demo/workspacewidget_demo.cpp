// The main-window frame alone, a program of its own: the window without the controller, so
// the commands the controller serves stay unconnected.
#include "widget/basewidget/orvqtwidget.h"
#include "widget/workspacewidget.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    orvane::gui::Workspacewidget window;
    window.show();
    return orvane::gui::execDemo(app);
}
