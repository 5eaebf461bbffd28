#include "lib/fit/thinsvd_p.h"
#include "lib/fit/vecmath.h"

#include <Eigen/QR>
#include <Eigen/SVD>

#include <span>
#include <stdexcept>

namespace orvane::fit::detail {

namespace {

// Eigen's own allFinite tests x - x == x - x one value at a time (a twentieth of a
// least-squares step on 10,000 points); the vector kernel gives the same answer.
bool finite(const Eigen::MatrixXd &a)
{
    return fit::allFinite(std::span<const double>(a.data(), size_t(a.size())));
}

} // namespace

ThinSvd thinSvd(const Eigen::MatrixXd &a)
{
    // Eigen's SVD reads past its results on NaN or infinite input; numpy refuses it so.
    if (!finite(a))
        throw std::runtime_error("SVD did not converge");
    const Eigen::BDCSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    return {svd.matrixU(), svd.singularValues(), svd.matrixV()};
}

struct SvdWorkspace::Impl {
    Eigen::HouseholderQR<Eigen::MatrixXd> qr;
    Eigen::VectorXd qf; // Q^T f, m long
};

SvdWorkspace::SvdWorkspace() : m_impl(std::make_unique<Impl>()) {}
SvdWorkspace::~SvdWorkspace() = default;

size_t SvdWorkspace::bytes() const
{
    const auto &qr = m_impl->qr;
    return size_t(qr.matrixQR().size() + qr.hCoeffs().size() + m_impl->qf.size()) * sizeof(double);
}

namespace {

// The decomposition of a tall a from its QR: qr.compute(a) copies a into storage that a kept
// workspace reuses, and runs as the one-off constructor does. Q^T f is applied in place to a
// kept copy of f, as the product applies it to its fresh one.
ProjectedSvd fromQr(SvdWorkspace::Impl &w, const Eigen::MatrixXd &a, const Eigen::VectorXd &f)
{
    const Eigen::Index n = a.cols();
    Eigen::HouseholderQR<Eigen::MatrixXd> &qr = w.qr;
    qr.compute(a);
    const Eigen::MatrixXd R = qr.matrixQR().topRows(n).triangularView<Eigen::Upper>();
    w.qf = f;
    qr.householderQ().transpose().applyThisOnTheLeft(w.qf);
    const Eigen::VectorXd qf = w.qf.head(n);
    const Eigen::BDCSVD<Eigen::MatrixXd> svd(R, Eigen::ComputeThinU | Eigen::ComputeThinV);
    return {svd.singularValues(), svd.matrixV(), svd.matrixU().transpose() * qf};
}

} // namespace

ProjectedSvd projectedSvd(const Eigen::MatrixXd &a, const Eigen::VectorXd &f,
                          SvdWorkspace &workspace)
{
    if (!finite(a))
        throw std::runtime_error("SVD did not converge");
    if (a.rows() < 2 * a.cols()) {
        const ThinSvd svd = thinSvd(a);
        return {svd.s, svd.V, svd.U.transpose() * f};
    }
    return fromQr(*workspace.m_impl, a, f);
}

ProjectedSvd projectedSvd(const Eigen::MatrixXd &a, const Eigen::VectorXd &f)
{
    SvdWorkspace workspace;
    return projectedSvd(a, f, workspace);
}

} // namespace orvane::fit::detail
