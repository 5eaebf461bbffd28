#pragma once

// Hand-offs through Qt's event queues, made visible to ThreadSanitizer. Qt is not built with
// the sanitizer, so the locks inside a queued call are unseen and everything the receiving
// thread reads of what the sending thread wrote before the call would be reported as a race.
// The sender marks the token before it posts; the receiver marks the same token first thing.
// Without the sanitizer both are empty.

#if defined(__SANITIZE_THREAD__)
#define ORVANE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVANE_THREAD_SANITIZER 1
#endif
#endif

#ifdef ORVANE_THREAD_SANITIZER
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

#include <utility>

namespace orvane::parallel {

// The sending side, just before the post: what this thread wrote is handed over with `token`.
inline void handOffSent([[maybe_unused]] const void *token)
{
#ifdef ORVANE_THREAD_SANITIZER
    __tsan_release(const_cast<void *>(token));
#endif
}

// The receiving side, before it reads anything the sender handed over with `token`.
inline void handOffReceived([[maybe_unused]] const void *token)
{
#ifdef ORVANE_THREAD_SANITIZER
    __tsan_acquire(const_cast<void *>(token));
#endif
}

// A queued signal's argument of a type whose copy is compiled here (not one of Qt's own): Qt
// copies it on the emitting thread after the emit, where no mark of the sender's can follow the
// copy, and the receiver reads the copy once Qt's locked queue has handed it over. So the copy
// marks itself when made, and the receiver as it reads it; what the copy reads of its original
// is still checked. Not assignable: a mark on a value overwritten in place would order threads
// that nothing orders.
template <typename T> class HandedValue {
public:
    HandedValue() = default;
    explicit HandedValue(T value) : m_value(std::move(value)) {}
    HandedValue(const HandedValue &other) : m_value(other.m_value) { handOffSent(this); }
    HandedValue &operator=(const HandedValue &) = delete;
    ~HandedValue() { handOffReceived(this); }

    const T &value() const
    {
        handOffReceived(this);
        return m_value;
    }

private:
    T m_value{};
};

} // namespace orvane::parallel
