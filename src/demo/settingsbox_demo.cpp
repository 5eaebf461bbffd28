// The collapsible section's demonstration, a program of its own.
#include "widget/basewidget/orvqtwidget.h"
#include "widget/toolwidget/settingsbox.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::unique_ptr<QMainWindow> w = orvane::toolwidget::collapsibleDemo();
    w->resize(640, 480);
    w->show();
    return orvane::gui::execDemo(app);
}
