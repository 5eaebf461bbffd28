#pragma once

// The priority of the calling thread, behind one face as the other system calls are.
namespace orvane::io {

// How far lowerThreadPriority lowers a thread (a nice value): far enough that the program's
// own threads win a shared processor, not so far that a busy machine's other work starves it.
constexpr int kBackgroundNice = 10;

// Lowers the calling thread to kBackgroundNice for good: an unprivileged thread cannot raise
// itself back, so only threads that do nothing but background work call it. False when the
// system refused.
bool lowerThreadPriority();

// The calling thread's nice value.
int threadNice();

} // namespace orvane::io
