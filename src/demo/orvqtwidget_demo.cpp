// The pop-up text box of the base widgets, a program of its own.
#include "widget/basewidget/orvqtwidget.h"

int main(int argc, char **argv)
{
    return orvane::gui::textBoxDemo(argc, argv);
}
