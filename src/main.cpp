#include "orvane/version.h"

#include <QApplication>
#include <QMessageBox>
#include <clocale>
#include <cstdio>

// The launcher. The main window is not built yet: say so and leave.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Qt takes the user's locale for the C library too; numbers in files, formulas and
    // reports are always written and read with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Orvane");
    QApplication::setApplicationVersion(orvane::get_versions());
    std::fprintf(stderr, "Orvane %s: the main window is not built yet; nothing to show.\n",
                 orvane::get_versions());
    return 0;
}
