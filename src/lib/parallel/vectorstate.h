#pragma once

// Some of Qt's raster routines (the image fill among them) return with the upper halves of
// the AVX registers in use. Until they are cleared, every SSE instruction of code built for
// the x86-64 baseline, ours, carries a false dependency on them: a plain loop over points or
// pixels then runs several times slower. Clearing them costs a few cycles, so loops of many
// items clear them before they start.

namespace orvane::parallel {

inline void clearUpperVectorState()
{
#if defined(__x86_64__) && !defined(__AVX__) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
    if (avx)
        __asm__ volatile("vzeroupper" ::
                             : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7",
                               "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14",
                               "xmm15");
#endif
}

} // namespace orvane::parallel
