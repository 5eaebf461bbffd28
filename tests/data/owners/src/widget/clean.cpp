#include <string>
#include <vector>

// Names of its own, and calls that only share a name with the system's.
const std::vector<std::string> own{"one", "two", "three", "four", "five", "six", "seven"};

struct Process {
    void kill() {}
    int system() const { return 0; }
};

int run(Process &p)
{
    p.kill();
    return p.system();
}
