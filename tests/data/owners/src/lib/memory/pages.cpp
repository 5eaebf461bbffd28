#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

void *map(int fd, unsigned long n)
{
    return ::mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd, 0) == MAP_FAILED ? nullptr : &fd;
}
long page()
{
    return ::sysconf(_SC_PAGESIZE);
}
void trim()
{
    ::malloc_trim(0);
}
