// The check-list example model under its check-all header, a program of its own.
#include "widget/tablewidget/itemsheetmodel.h"

int main(int argc, char **argv)
{
    return orvane::gui::itemSheetDemo(argc, argv);
}
