// One spreadsheet window on the example workbook of test.xlsx in the working folder.
#include "widget/tablewidget/orvtablewidget.h"

int main(int argc, char **argv)
{
    return orvane::gui::demoStart(argc, argv);
}
