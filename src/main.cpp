#include "orvane/version.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

// The launcher. The main window is not built yet: say so and leave.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orvane");
    QApplication::setApplicationVersion(orvane::get_versions());
    std::fprintf(stderr, "Orvane %s: the main window is not built yet; nothing to show.\n",
                 orvane::get_versions());
    return 0;
}
