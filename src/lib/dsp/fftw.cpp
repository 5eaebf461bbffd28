#include "lib/dsp/fftw_p.h"

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

namespace orvane::dsp {

std::mutex &fftwPlanLock()
{
    static std::mutex m;
    return m;
}

FftwBuffer::FftwBuffer(size_t bytes) : m_p(fftw_malloc(std::max<size_t>(bytes, 16)))
{
    if (!m_p)
        throw std::bad_alloc();
}

FftwBuffer::~FftwBuffer()
{
    fftw_free(m_p);
}

FftwPlan::FftwPlan(Kind kind, size_t n)
{
    if (n == 0 || n > size_t(INT_MAX))
        throw std::invalid_argument("invalid number of data points (" + std::to_string(n) +
                                    ") specified");
    // FFTW_ESTIMATE neither reads nor writes the arrays it plans for; it only looks at their
    // alignment and whether they coincide. Small aligned stand-ins spare a transform's worth
    // of memory (gigabytes for a whole recording).
    FftwBuffer a(256), b(256);
    std::lock_guard<std::mutex> g(fftwPlanLock());
    switch (kind) {
    case Kind::R2C:
        m_plan = fftw_plan_dft_r2c_1d(int(n), a.real(), b.complex(), FFTW_ESTIMATE);
        break;
    case Kind::C2R:
        m_plan = fftw_plan_dft_c2r_1d(int(n), a.complex(), b.real(), FFTW_ESTIMATE);
        break;
    case Kind::Forward:
        m_plan = fftw_plan_dft_1d(int(n), a.complex(), b.complex(), FFTW_FORWARD, FFTW_ESTIMATE);
        break;
    }
    if (!m_plan)
        throw std::runtime_error("FFTW could not plan a transform of " + std::to_string(n) +
                                 " points");
}

FftwPlan::~FftwPlan()
{
    std::lock_guard<std::mutex> g(fftwPlanLock());
    fftw_destroy_plan(m_plan);
}

} // namespace orvane::dsp
