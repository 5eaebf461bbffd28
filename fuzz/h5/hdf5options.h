#pragma once

// libFuzzer and sanitizer options shared by the harnesses that hand HDF5 a file image.
// Include it once per harness.

#include <cstring>
#include <vector>

// HDF5 sizes some of its buffers by what a damaged header claims and gives up cleanly when
// malloc fails or the read runs past the end; only memory really used is a fault here. So a
// huge request returns null as it does outside the sanitizer, and the allocation limit is
// lifted while the RSS limit stays.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}

// HDF5 1.10 leaks small blocks on some of its own error paths; leaks of ours still count.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libhdf5_serial.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-malloc_limit_mb=", 17) == 0)
            return 0;
    static std::vector<char *> args;
    static char unlimited[] = "-malloc_limit_mb=1048576";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, unlimited);
    args.push_back(nullptr);
    *argc = int(args.size() - 1);
    *argv = args.data();
    return 0;
}
