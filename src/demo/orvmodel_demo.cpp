// The project model's item table demonstration, a program of its own.
#include "utils/orvbase/orvmodelview.h"

int main(int argc, char **argv)
{
    return orvane::itemTableDemo(argc, argv);
}
