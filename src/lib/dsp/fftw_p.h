#pragma once

// FFTW plumbing shared by the spectral code: the planner is not thread-safe, executing a
// plan on other arrays of the same alignment is.

#include <complex>
#include <cstddef>
#include <mutex>

#include <fftw3.h>

namespace orvane::dsp {

// Held while making or destroying any FFTW plan of this library.
std::mutex &fftwPlanLock();

// fftw_malloc'd storage (the alignment every plan below was made for).
class FftwBuffer {
public:
    explicit FftwBuffer(size_t bytes);
    ~FftwBuffer();
    FftwBuffer(const FftwBuffer &) = delete;
    FftwBuffer &operator=(const FftwBuffer &) = delete;
    double *real() const { return static_cast<double *>(m_p); }
    fftw_complex *complex() const { return static_cast<fftw_complex *>(m_p); }
    std::complex<double> *cplx() const { return static_cast<std::complex<double> *>(m_p); }

private:
    void *m_p;
};

// One unnormalised transform of a fixed size, planned with FFTW_ESTIMATE (the input is never
// touched while planning). Execute it from any thread on FftwBuffer storage.
class FftwPlan {
public:
    enum class Kind { R2C, C2R, Forward };
    FftwPlan(Kind kind, size_t n);
    ~FftwPlan();
    FftwPlan(const FftwPlan &) = delete;
    FftwPlan &operator=(const FftwPlan &) = delete;
    // R2C: n reals in, n/2+1 complex out. C2R: n/2+1 complex in (overwritten), n reals out.
    // Forward: n complex in, n complex out (out-of-place).
    void r2c(double *in, fftw_complex *out) const { fftw_execute_dft_r2c(m_plan, in, out); }
    void c2r(fftw_complex *in, double *out) const { fftw_execute_dft_c2r(m_plan, in, out); }
    void dft(fftw_complex *in, fftw_complex *out) const { fftw_execute_dft(m_plan, in, out); }

private:
    fftw_plan m_plan = nullptr;
};

} // namespace orvane::dsp
