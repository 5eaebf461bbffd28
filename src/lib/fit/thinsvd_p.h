#pragma once
// The thin singular value decomposition the trust-region solver takes of its Jacobian. Eigen's
// divide-and-conquer SVD costs a minute and over a gigabyte to compile, so it is instantiated
// once, in its own unit, instead of in every unit that decomposes.

#include <Eigen/Core>

#include <memory>

namespace orvane::fit::detail {

// a = U diag(s) V^T with U m x r, s descending, V n x r, r = min(m, n): Eigen's BDCSVD with
// ComputeThinU | ComputeThinV.
struct ThinSvd {
    Eigen::MatrixXd U;
    Eigen::VectorXd s;
    Eigen::MatrixXd V;
};
ThinSvd thinSvd(const Eigen::MatrixXd &a);

// What the trust-region step needs of a = U diag(s) V^T: s, V and U^T f. A tall a is first
// reduced by Householder QR (a = QR, U^T f = U_R^T Q^T f), so that no m x n factor is formed
// and the rotations run on n x n; the singular values and the step agree with thinSvd's to
// rounding.
struct ProjectedSvd {
    Eigen::VectorXd s;
    Eigen::MatrixXd V;
    Eigen::VectorXd uf;
};
ProjectedSvd projectedSvd(const Eigen::MatrixXd &a, const Eigen::VectorXd &f);

// projectedSvd's QR kept from call to call: a solver that decomposes a Jacobian of one size
// at every step then neither allocates nor faults in a fresh m x n copy each time.
class SvdWorkspace {
public:
    SvdWorkspace();
    ~SvdWorkspace();
    SvdWorkspace(const SvdWorkspace &) = delete;
    SvdWorkspace &operator=(const SvdWorkspace &) = delete;
    // Bytes held for the last decomposition's size.
    size_t bytes() const;
    struct Impl;

private:
    friend ProjectedSvd projectedSvd(const Eigen::MatrixXd &a, const Eigen::VectorXd &f,
                                     SvdWorkspace &workspace);
    std::unique_ptr<Impl> m_impl;
};
// The same values as projectedSvd(a, f).
ProjectedSvd projectedSvd(const Eigen::MatrixXd &a, const Eigen::VectorXd &f,
                          SvdWorkspace &workspace);

} // namespace orvane::fit::detail
