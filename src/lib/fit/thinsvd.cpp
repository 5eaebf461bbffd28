#include "lib/fit/thinsvd_p.h"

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

} // namespace orvane::fit::detail
