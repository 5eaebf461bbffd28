#include <csignal> // flagged
#include <malloc.h> // flagged
#include <string>
#include <sys/mman.h> // flagged
#include <vector>

// A comment naming mmap(), H5Fopen() and "ab", "cd" is no call and no list.
const std::vector<std::string> copied{"ab", "cd", "ef", "gh", "ij", "kl"};          // flagged
const std::vector<std::string> reordered{"mn", "kl", "ij", "gh", "ef", "cd", "ab"}; // flagged
const std::vector<std::string> few{"ab", "cd", "ef", "gh", "ij"};
const std::vector<std::string> mixed{"ab", "cd", "ef", "one", "two", "three"};
// own list: the dialog shows them in the order its users learnt
const std::vector<std::string> marked{"ab", "cd", "ef", "gh", "ij", "kl"};

struct Signal {
    int signal() const { return 0; }
    void kill() {}
};

int calls(Signal &sig, Signal *p, int fd)
{
    void *m = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0); // flagged
    munmap(m, 4096);                                              // flagged
    const long page = ::sysconf(_SC_PAGESIZE);                    // flagged
    std::signal(SIGXFSZ, SIG_IGN);                                // flagged
    kill(0, SIGTERM);                                             // flagged
    ::malloc_trim(0);                                             // flagged
    sig.kill();
    p->kill();
    const char *stat = "/proc/self/stat"; // flagged
    const int h = H5Fopen("a.h5", 0, 0);  // flagged
    return sig.signal() + int(page) + h + (stat != nullptr);
}
