// An .xls opened around the checked read.
#include <freexl.h> // flagged

void peek(const char *path)
{
    // freexl_open(path) named in a comment is no use
    const void *handle = nullptr;
    freexl_open(path, &handle); // flagged
    freexl_close(handle);       // flagged
}
