#pragma once

// numpy's argsort of kind "quicksort", for every layer whose equal keys must come out in the
// order numpy (and so pandas and statsmodels) leaves them. Header only.

#include <cstdint>

namespace orvane::numpy {

// numpy 1.24's argsort "quicksort" (introsort: median of three, insertion sort for runs of
// at most 16 elements, heapsort past 2*log2(n) depth), transcribed so that equal keys come out in
// the order pandas returns them. Less must be a strict weak order.
template <class Less> void aheapsort(int64_t *tosort, int64_t n, Less less)
{
    int64_t *a = tosort - 1;
    int64_t i, j, l, tmp;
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

template <class Less> void aquicksort(int64_t *tosort, int64_t num, Less less)
{
    constexpr int64_t kSmall = 15; // partitions while pr - pl > 15, as measured against numpy
    int64_t *pl = tosort, *pr = tosort + num - 1;
    int64_t *stack[128], **sptr = stack;
    int depth[128], *psdepth = depth;
    int cdepth = 0;
    for (uint64_t u = uint64_t(num); u >>= 1;)
        ++cdepth;
    cdepth *= 2;
    if (num < 2)
        return;
    for (;;) {
        if (cdepth < 0) {
            aheapsort(pl, pr - pl + 1, less);
            goto stack_pop;
        }
        while ((pr - pl) > kSmall) {
            int64_t *pm = pl + ((pr - pl) >> 1);
            if (less(*pm, *pl))
                std::swap(*pm, *pl);
            if (less(*pr, *pm))
                std::swap(*pr, *pm);
            if (less(*pm, *pl))
                std::swap(*pm, *pl);
            int64_t vp = *pm;
            int64_t *pi = pl, *pj = pr - 1;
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
            int64_t *pk = pr - 1;
            std::swap(*pi, *pk);
            if (pi - pl < pr - pi) {
                *sptr++ = pi + 1;
                *sptr++ = pr;
                pr = pi - 1;
            } else {
                *sptr++ = pl;
                *sptr++ = pi - 1;
                pl = pi + 1;
            }
            *psdepth++ = --cdepth;
        }
        for (int64_t *pi = pl + 1; pi <= pr; ++pi) {
            int64_t vi = *pi;
            int64_t *pj = pi, *pk = pi - 1;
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

} // namespace orvane::numpy
