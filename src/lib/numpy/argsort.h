#pragma once

// numpy's argsort of kind "quicksort", for every layer whose equal keys must come out in the
// order numpy (and so pandas and statsmodels) leaves them. Header only.

#include "lib/parallel/pool.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace orvane::numpy {

// numpy 1.24's argsort "quicksort" (introsort: median of three, insertion sort for runs of
// at most 16 elements, heapsort past 2*log2(n) depth), transcribed so that equal keys come out in
// the order pandas returns them. Less must be a strict weak order on the elements moved, which
// are row positions or anything carrying its key along (packed key and row).
template <class T, class Less> void aheapsort(T *tosort, int64_t n, Less less)
{
    T *a = tosort - 1;
    int64_t i, j, l;
    T tmp;
    for (l = n >> 1; l > 0; --l) {
        tmp = a[l];
        for (i = l, j = l << 1; j <= n;) {
            if (j < n && less(a[j], a[j + 1]))
                j += 1;
            if (less(tmp, a[j])) {
                a[i] = a[j];
                i = j;
                j += j;
            } else {
                break;
            }
        }
        a[i] = tmp;
    }
    for (; n > 1;) {
        tmp = a[n];
        a[n] = a[1];
        n -= 1;
        for (i = 1, j = 2; j <= n;) {
            if (j < n && less(a[j], a[j + 1]))
                j++;
            if (less(tmp, a[j])) {
                a[i] = a[j];
                i = j;
                j += j;
            } else {
                break;
            }
        }
        a[i] = tmp;
    }
}

namespace detail {

inline int introsortDepth(int64_t num)
{
    int cdepth = 0;
    for (uint64_t u = uint64_t(num); u >>= 1;)
        ++cdepth;
    return cdepth * 2;
}

// numpy's loop from one popped range [pl, pr] with its depth budget. A range it would push
// goes to handOff(pl, pr, depth) instead when handOff accepts it: the ranges never overlap and
// each carries its own budget, so who sorts them, and when, changes nothing.
template <class T, class Less, class HandOff>
void introsortRange(T *pl, T *pr, int cdepth, Less &less, HandOff &handOff)
{
    constexpr int64_t kSmall = 15; // partitions while pr - pl > 15, as measured against numpy
    T *stack[128], **sptr = stack;
    int depth[128], *psdepth = depth;
    for (;;) {
        if (cdepth < 0) {
            aheapsort(pl, pr - pl + 1, less);
            goto stack_pop;
        }
        while ((pr - pl) > kSmall) {
            T *pm = pl + ((pr - pl) >> 1);
            if (less(*pm, *pl))
                std::swap(*pm, *pl);
            if (less(*pr, *pm))
                std::swap(*pr, *pm);
            if (less(*pm, *pl))
                std::swap(*pm, *pl);
            T vp = *pm;
            T *pi = pl, *pj = pr - 1;
            std::swap(*pm, *pj);
            for (;;) {
                do {
                    ++pi;
                } while (less(*pi, vp));
                do {
                    --pj;
                } while (less(vp, *pj));
                if (pi >= pj)
                    break;
                std::swap(*pi, *pj);
            }
            T *pk = pr - 1;
            std::swap(*pi, *pk);
            T *ql, *qr;
            if (pi - pl < pr - pi) {
                ql = pi + 1;
                qr = pr;
                pr = pi - 1;
            } else {
                ql = pl;
                qr = pi - 1;
                pl = pi + 1;
            }
            --cdepth;
            if (!handOff(ql, qr, cdepth)) {
                *sptr++ = ql;
                *sptr++ = qr;
                *psdepth++ = cdepth;
            }
        }
        for (T *pi = pl + 1; pi <= pr; ++pi) {
            T vi = *pi;
            T *pj = pi, *pk = pi - 1;
            while (pj > pl && less(vi, *pk))
                *pj-- = *pk--;
            *pj = vi;
        }
    stack_pop:
        if (sptr == stack)
            break;
        pr = *(--sptr);
        pl = *(--sptr);
        cdepth = *(--psdepth);
    }
}

} // namespace detail

template <class T, class Less> void aquicksort(T *tosort, int64_t num, Less less)
{
    if (num < 2)
        return;
    auto keep = [](T *, T *, int) { return false; };
    detail::introsortRange(tosort, tosort + num - 1, detail::introsortDepth(num), less, keep);
}

// The same order as aquicksort, with ranges of at least `grain` elements (0: chosen by
// size) sorted as tasks on up to `threads` threads. The first partitions run alone, so long
// arrays gain about threads/2-fold.
template <class T, class Less>
void aquicksortParallel(T *tosort, int64_t num, Less less, size_t threads, int64_t grain = 0)
{
    if (grain <= 0)
        grain = std::max<int64_t>(int64_t(1) << 14, num / int64_t(threads * 16 + 1));
    if (threads < 2 || num < 4 * grain) {
        aquicksort(tosort, num, less);
        return;
    }
    struct Range {
        T *pl, *pr;
        int depth;
    };
    std::deque<Range> queue{{tosort, tosort + num - 1, detail::introsortDepth(num)}};
    std::mutex lock;
    std::condition_variable wake;
    size_t busy = 0; // ranges taken and not yet done
    std::exception_ptr error;
    auto handOff = [&](T *pl, T *pr, int depth) {
        if (pr - pl < grain)
            return false;
        {
            std::lock_guard<std::mutex> guard(lock);
            queue.push_back({pl, pr, depth});
        }
        wake.notify_one();
        return true;
    };
    auto work = [&] {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            wake.wait(guard, [&] { return !queue.empty() || busy == 0; });
            if (queue.empty())
                break;
            const Range r = queue.front();
            queue.pop_front();
            ++busy;
            const bool failed = error != nullptr;
            guard.unlock();
            try {
                if (!failed)
                    detail::introsortRange(r.pl, r.pr, r.depth, less, handOff);
            } catch (...) {
                std::lock_guard<std::mutex> g(lock);
                if (!error)
                    error = std::current_exception();
            }
            guard.lock();
            if (--busy == 0 && queue.empty())
                wake.notify_all();
        }
    };
    // Every taker runs until the queue is empty and nothing is in hand, so fewer threads than
    // asked (nested in another parallel loop: the caller alone) still sort everything.
    parallel::run(
        threads, [&](size_t) { work(); }, threads);
    if (error)
        std::rethrow_exception(error);
}

} // namespace orvane::numpy
