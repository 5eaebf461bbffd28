#pragma once

// A function marked ORVANE_WIDE is built for AVX-512, AVX2 and plain x86-64, the clone picked
// as the program loads. The ThreadSanitizer build has no clones: the loader runs a clone's
// resolver before the checker is set up, and the checker's hook in it crashes.
#if defined(__SANITIZE_THREAD__)
#define ORVANE_FIT_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVANE_FIT_UNDER_TSAN 1
#endif
#endif

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) &&                              \
    !defined(ORVANE_FIT_UNDER_TSAN)
#define ORVANE_WIDE __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define ORVANE_WIDE
#endif
