// The checked .xls read: freexl opens a file only after checkXls passed it.
#include <freexl.h>

void readXls(const char *path, const Bytes &bytes)
{
    checkXls(bytes, path);
    const void *handle = nullptr;
    freexl_open(path, &handle);
    freexl_close(handle);
}
