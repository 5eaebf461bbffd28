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

ProjectedSvd projectedSvd(const Eigen::MatrixXd &a, const Eigen::VectorXd &f)
{
    if (!a.allFinite())
        throw std::runtime_error("SVD did not converge");
    const Eigen::Index m = a.rows(), n = a.cols();
    if (m < 2 * n) {
        const ThinSvd svd = thinSvd(a);
        return {svd.s, svd.V, svd.U.transpose() * f};
    }
    const Eigen::HouseholderQR<Eigen::MatrixXd> qr(a);
    const Eigen::MatrixXd R = qr.matrixQR().topRows(n).triangularView<Eigen::Upper>();
    const Eigen::VectorXd qf = (qr.householderQ().transpose() * f).head(n);
    const Eigen::BDCSVD<Eigen::MatrixXd> svd(R, Eigen::ComputeThinU | Eigen::ComputeThinV);
    return {svd.singularValues(), svd.matrixV(), svd.matrixU().transpose() * qf};
}

} // namespace orvane::fit::detail
