// The main window's console on a kernel of its own, a program of its own.
#include "widget/divizadeduvovur/consolepanel.h"

int main(int argc, char **argv)
{
    return orvane::consolepanel::consolePanelDemo(argc, argv);
}
