#pragma once

#include <thread>

// The system's signals, behind one face: the program installs no handler and sends no signal
// elsewhere, so that another system needs this file only.
namespace orvane::io {

// A descriptor that becomes readable once for each request to end the process (SIGTERM,
// SIGINT), for an event loop to watch; -1 when it cannot be had.
int terminationRequests();
// Reads one request off that descriptor.
void takeTerminationRequest(int fd);

// A write past the file-size limit fails with its error instead of ending the process.
void ignoreFileSizeLimit();

using ThreadHandle = std::thread::native_handle_type;
ThreadHandle currentThread();
// Runs `handler` (which may only do what a signal handler may) on the thread a stack request
// is sent to.
void onStackRequest(void (*handler)(int));
// False when the request could not be sent.
bool requestStack(ThreadHandle thread);

// Whether a process of this machine with id `pid` exists (one of another user's counts).
bool processRuns(long long pid);

} // namespace orvane::io
