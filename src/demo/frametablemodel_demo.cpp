// The plain frame model on a 256 x 256 random table, a program of its own.
#include "widget/tablewidget/frametablemodel.h"

int main(int argc, char **argv)
{
    return orvane::gui::frameModelDemo(argc, argv);
}
