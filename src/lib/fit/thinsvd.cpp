#include "lib/fit/thinsvd_p.h"

#include <Eigen/QR>
#include <Eigen/SVD>

#include <stdexcept>

namespace orvane::fit::detail {

ThinSvd thinSvd(const Eigen::MatrixXd &a)
{
    // Eigen's SVD reads past its results on NaN or infinite input; numpy refuses it so.
    if (!a.allFinite())
        throw std::runtime_error("SVD did not converge");
    const Eigen::BDCSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    return {svd.matrixU(), svd.singularValues(), svd.matrixV()};
}

struct SvdWorkspace::Impl {
    Eigen::HouseholderQR<Eigen::MatrixXd> qr;
};

SvdWorkspace::SvdWorkspace() : m_impl(std::make_unique<Impl>()) {}
SvdWorkspace::~SvdWorkspace() = default;

namespace {

// The decomposition of a tall a from its QR: qr.compute(a) copies a into storage that a kept
// workspace reuses, and runs as the one-off constructor does.
ProjectedSvd fromQr(Eigen::HouseholderQR<Eigen::MatrixXd> &qr, const Eigen::MatrixXd &a,
                    const Eigen::VectorXd &f)
{
    const Eigen::Index n = a.cols();
    qr.compute(a);
    const Eigen::MatrixXd R = qr.matrixQR().topRows(n).triangularView<Eigen::Upper>();
    const Eigen::VectorXd qf = (qr.householderQ().transpose() * f).head(n);
    const Eigen::BDCSVD<Eigen::MatrixXd> svd(R, Eigen::ComputeThinU | Eigen::ComputeThinV);
    return {svd.singularValues(), svd.matrixV(), svd.matrixU().transpose() * qf};
}

} // namespace

ProjectedSvd projectedSvd(const Eigen::MatrixXd &a, const Eigen::VectorXd &f,
                          SvdWorkspace &workspace)
{
    if (!a.allFinite())
        throw std::runtime_error("SVD did not converge");
    if (a.rows() < 2 * a.cols()) {
        const ThinSvd svd = thinSvd(a);
        return {svd.s, svd.V, svd.U.transpose() * f};
    }
    return fromQr(workspace.m_impl->qr, a, f);
}

ProjectedSvd projectedSvd(const Eigen::MatrixXd &a, const Eigen::VectorXd &f)
{
    SvdWorkspace workspace;
    return projectedSvd(a, f, workspace);
}

} // namespace orvane::fit::detail
