#include "lib/fit/cobyla.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// Powell's COBYLA as scipy 1.10 compiles it. Vertices, variables and constraints are numbered
// from 1 as in Powell's description: the active-set bookkeeping of the trust-region step
// stores those numbers, and keeping them makes the port checkable line by line. Where the
// original writes a single-precision literal (1.0E-6, 0.1, 0.2, 2.2E-16 in the step routine)
// we use the same float, as it is promoted there, so that a value on the edge of one of those
// tests goes the same way.

namespace orvane::fit {

namespace {

// Column-major matrix indexed from 1.
class Mat {
public:
    Mat(int rows, int cols) : m_rows(size_t(rows)), m_v(size_t(rows) * size_t(cols), 0.0) {}
    double &operator()(int i, int j) { return m_v[size_t(j - 1) * m_rows + size_t(i - 1)]; }
    double operator()(int i, int j) const { return m_v[size_t(j - 1) * m_rows + size_t(i - 1)]; }

private:
    size_t m_rows;
    std::vector<double> m_v;
};

// Vector indexed from 1.
template <typename T> class Vec {
public:
    explicit Vec(int size) : m_v(size_t(std::max(size, 0)), T{}) {}
    T &operator()(int i) { return m_v[size_t(i - 1)]; }
    T operator()(int i) const { return m_v[size_t(i - 1)]; }

private:
    std::vector<T> m_v;
};

constexpr double kTiny = double(1.0e-6f);
constexpr double kTenth = double(0.1f);
constexpr double kFifth = double(0.2f);
constexpr double kEps = double(2.2e-16f);

// The step of one iteration: the shortest change within radius rho that minimises the greatest
// violation of the linearised constraints a(.,k)' dx >= b(k), k <= m, then with what freedom is
// left the one that decreases the linearised objective -a(.,m+1)' dx without raising that
// violation. Returns false when a degeneracy kept the step short of rho.
class StepSolver {
public:
    StepSolver(int n, int m)
        : m_n(n), m_m(m), z(n, n), zdota(n), vmultc(m + 1), sdirn(n), dxnew(n), vmultd(m + 1),
          iact(m + 1)
    {
    }

    bool run(const Mat &a, const Vec<double> &b, double rho, Vec<double> &dx);

private:
    enum class Exit { Full, Short, Stage2 };

    int m_n, m_m;
    Mat z;
    Vec<double> zdota, vmultc, sdirn, dxnew, vmultd;
    Vec<int> iact;
};

bool StepSolver::run(const Mat &a, const Vec<double> &b, double rho, Vec<double> &dx)
{
    const int n = m_n, m = m_m;
    int icon = 0, nactx = 0;
    double resold = 0;
    int mcon = m;
    int nact = 0;
    double resmax = 0;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j)
            z(i, j) = 0;
        z(i, i) = 1;
        dx(i) = 0;
    }
    if (m >= 1) {
        for (int k = 1; k <= m; ++k)
            if (b(k) > resmax) {
                resmax = b(k);
                icon = k;
            }
        for (int k = 1; k <= m; ++k) {
            iact(k) = k;
            vmultc(k) = resmax - b(k);
        }
    }
    bool toStage2 = resmax == 0.0;
    if (!toStage2)
        for (int i = 1; i <= n; ++i)
            sdirn(i) = 0;

    for (;;) {
        if (toStage2) {
            // the objective joins as constraint m+1
            mcon = m + 1;
            icon = mcon;
            iact(mcon) = mcon;
            vmultc(mcon) = 0;
            toStage2 = false;
        }
        // A stage ends after three iterations that neither improve its best value nor add to
        // the active set since then: that prevents cycling.
        double optold = 0;
        int icount = 0;
        Exit exit = Exit::Full;
        for (;;) {
            double optnew = 0;
            if (mcon == m) {
                optnew = resmax;
            } else {
                for (int i = 1; i <= n; ++i)
                    optnew -= dx(i) * a(i, mcon);
            }
            if (icount == 0 || optnew < optold) {
                optold = optnew;
                nactx = nact;
                icount = 3;
            } else if (nact > nactx) {
                nactx = nact;
                icount = 3;
            } else {
                --icount;
                if (icount == 0) {
                    exit = Exit::Short;
                    break;
                }
            }

            if (icon > nact) {
                // Add constraint iact(icon): Givens rotations make the trailing columns of z
                // orthogonal to its gradient, a product that rounding alone could explain
                // counting as zero.
                int kk = iact(icon);
                for (int i = 1; i <= n; ++i)
                    dxnew(i) = a(i, kk);
                double tot = 0;
                for (int k = n; k > nact; --k) {
                    double sp = 0, spabs = 0;
                    for (int i = 1; i <= n; ++i) {
                        const double t = z(i, k) * dxnew(i);
                        sp += t;
                        spabs += std::fabs(t);
                    }
                    const double acca = spabs + 0.1 * std::fabs(sp);
                    const double accb = spabs + 0.2 * std::fabs(sp);
                    if (spabs >= acca || acca >= accb)
                        sp = 0;
                    if (tot == 0) {
                        tot = sp;
                    } else {
                        const int kp = k + 1;
                        const double t = std::sqrt(sp * sp + tot * tot);
                        const double alpha = sp / t, beta = tot / t;
                        tot = t;
                        for (int i = 1; i <= n; ++i) {
                            const double zi = alpha * z(i, k) + beta * z(i, kp);
                            z(i, kp) = alpha * z(i, kp) - beta * z(i, k);
                            z(i, k) = zi;
                        }
                    }
                }
                if (tot != 0) {
                    ++nact;
                    zdota(nact) = tot;
                    vmultc(icon) = vmultc(nact);
                    vmultc(nact) = 0;
                } else {
                    // The new gradient depends on the active ones: the multipliers of that
                    // combination decide how far the old multipliers may go.
                    double ratio = -1;
                    for (int k = nact; k > 0; --k) {
                        double zdotv = 0, zdvabs = 0;
                        for (int i = 1; i <= n; ++i) {
                            const double t = z(i, k) * dxnew(i);
                            zdotv += t;
                            zdvabs += std::fabs(t);
                        }
                        const double acca = zdvabs + 0.1 * std::fabs(zdotv);
                        const double accb = zdvabs + 0.2 * std::fabs(zdotv);
                        if (zdvabs < acca && acca < accb) {
                            const double t = zdotv / zdota(k);
                            if (t > 0 && iact(k) <= m) {
                                const double tempa = vmultc(k) / t;
                                if (ratio < 0 || tempa < ratio)
                                    ratio = tempa;
                            }
                            if (k >= 2) {
                                const int kw = iact(k);
                                for (int i = 1; i <= n; ++i)
                                    dxnew(i) -= t * a(i, kw);
                            }
                            vmultd(k) = t;
                        } else {
                            vmultd(k) = 0;
                        }
                    }
                    if (ratio < 0) {
                        exit = Exit::Short;
                        break;
                    }
                    for (int k = 1; k <= nact; ++k)
                        vmultc(k) = std::fmax(0.0, vmultc(k) - ratio * vmultd(k));
                    // scipy's routine reorders from position icon, which lies past nact here,
                    // so the last active constraint is the one the new one replaces.
                    double t = 0;
                    for (int i = 1; i <= n; ++i)
                        t += z(i, nact) * a(i, kk);
                    if (t == 0) {
                        exit = Exit::Short;
                        break;
                    }
                    zdota(nact) = t;
                    vmultc(icon) = 0;
                    vmultc(nact) = ratio;
                }
                iact(icon) = iact(nact);
                iact(nact) = kk;
                // the objective stays last among the active constraints in stage two
                if (mcon > m && kk != mcon) {
                    const int k = nact - 1;
                    double sp = 0;
                    for (int i = 1; i <= n; ++i)
                        sp += z(i, k) * a(i, kk);
                    const double t = std::sqrt(sp * sp + zdota(nact) * zdota(nact));
                    const double alpha = zdota(nact) / t, beta = sp / t;
                    zdota(nact) = alpha * zdota(k);
                    zdota(k) = t;
                    for (int i = 1; i <= n; ++i) {
                        const double zi = alpha * z(i, nact) + beta * z(i, k);
                        z(i, nact) = alpha * z(i, k) - beta * z(i, nact);
                        z(i, k) = zi;
                    }
                    iact(nact) = iact(k);
                    iact(k) = kk;
                    std::swap(vmultc(k), vmultc(nact));
                }
                if (mcon == m) {
                    kk = iact(nact);
                    double t = 0;
                    for (int i = 1; i <= n; ++i)
                        t += sdirn(i) * a(i, kk);
                    t -= 1;
                    t /= zdota(nact);
                    for (int i = 1; i <= n; ++i)
                        sdirn(i) -= t * z(i, nact);
                }
            } else {
                // Delete constraint iact(icon) from the active set.
                if (icon < nact) {
                    const int isave = iact(icon);
                    const double vsave = vmultc(icon);
                    int k = icon;
                    do {
                        const int kp = k + 1;
                        const int kk = iact(kp);
                        double sp = 0;
                        for (int i = 1; i <= n; ++i)
                            sp += z(i, k) * a(i, kk);
                        const double t = std::sqrt(sp * sp + zdota(kp) * zdota(kp));
                        const double alpha = zdota(kp) / t, beta = sp / t;
                        zdota(kp) = alpha * zdota(k);
                        zdota(k) = t;
                        for (int i = 1; i <= n; ++i) {
                            const double zi = alpha * z(i, kp) + beta * z(i, k);
                            z(i, kp) = alpha * z(i, k) - beta * z(i, kp);
                            z(i, k) = zi;
                        }
                        iact(k) = kk;
                        vmultc(k) = vmultc(kp);
                        k = kp;
                    } while (k < nact);
                    iact(k) = isave;
                    vmultc(k) = vsave;
                }
                --nact;
                // Stage two keeps the objective active; losing it would leave no direction
                // (the original reads outside its arrays there).
                if (mcon > m && nact == 0) {
                    exit = Exit::Short;
                    break;
                }
                if (mcon == m) {
                    double t = 0;
                    for (int i = 1; i <= n; ++i)
                        t += sdirn(i) * z(i, nact + 1);
                    for (int i = 1; i <= n; ++i)
                        sdirn(i) -= t * z(i, nact + 1);
                }
            }
            if (mcon > m) {
                const double t = 1.0 / zdota(nact);
                for (int i = 1; i <= n; ++i)
                    sdirn(i) = t * z(i, nact);
            }

            // The step to the trust region's boundary, or the one that takes the greatest
            // violation to zero; skipped when rounding could make it zero.
            double dd = rho * rho, sd = 0, ss = 0;
            for (int i = 1; i <= n; ++i) {
                if (std::fabs(dx(i)) >= kTiny * rho)
                    dd -= dx(i) * dx(i);
                sd += dx(i) * sdirn(i);
                ss += sdirn(i) * sdirn(i);
            }
            if (dd <= 0) {
                exit = Exit::Short;
                break;
            }
            double t = std::sqrt(ss * dd);
            if (std::fabs(sd) >= kTiny * t)
                t = std::sqrt(ss * dd + sd * sd);
            const double stpful = dd / (t + sd);
            double step = stpful;
            if (mcon == m) {
                const double acca = step + 0.1 * resmax;
                const double accb = step + 0.2 * resmax;
                if (step >= acca || acca >= accb) {
                    exit = Exit::Stage2;
                    break;
                }
                step = std::fmin(step, resmax);
            }
            for (int i = 1; i <= n; ++i)
                dxnew(i) = dx(i) + step * sdirn(i);
            if (mcon == m) {
                resold = resmax;
                resmax = 0;
                for (int k = 1; k <= nact; ++k) {
                    const int kk = iact(k);
                    double r = b(kk);
                    for (int i = 1; i <= n; ++i)
                        r -= a(i, kk) * dxnew(i);
                    resmax = std::fmax(resmax, r);
                }
            }

            // The multipliers if dx became dxnew, a deviation from zero that rounding could
            // explain counting as zero.
            for (int k = nact; k >= 1; --k) {
                double zdotw = 0, zdwabs = 0;
                for (int i = 1; i <= n; ++i) {
                    const double zi = z(i, k) * dxnew(i);
                    zdotw += zi;
                    zdwabs += std::fabs(zi);
                }
                const double acca = zdwabs + 0.1 * std::fabs(zdotw);
                const double accb = zdwabs + 0.2 * std::fabs(zdotw);
                if (zdwabs >= acca || acca >= accb)
                    zdotw = 0;
                vmultd(k) = zdotw / zdota(k);
                if (k >= 2) {
                    const int kk = iact(k);
                    for (int i = 1; i <= n; ++i)
                        dxnew(i) -= vmultd(k) * a(i, kk);
                }
            }
            if (mcon > m)
                vmultd(nact) = std::fmax(0.0, vmultd(nact));
            // and the residuals of the inactive constraints there
            for (int i = 1; i <= n; ++i)
                dxnew(i) = dx(i) + step * sdirn(i);
            for (int k = nact + 1; k <= mcon; ++k) {
                const int kk = iact(k);
                double sum = resmax - b(kk);
                double sumabs = resmax + std::fabs(b(kk));
                for (int i = 1; i <= n; ++i) {
                    const double ai = a(i, kk) * dxnew(i);
                    sum += ai;
                    sumabs += std::fabs(ai);
                }
                const double acca = sumabs + kTenth * std::fabs(sum);
                const double accb = sumabs + kFifth * std::fabs(sum);
                if (sumabs >= acca || acca >= accb)
                    sum = 0;
                vmultd(k) = sum;
            }

            // the fraction of the step that keeps every multiplier and residual nonnegative
            double ratio = 1;
            icon = 0;
            for (int k = 1; k <= mcon; ++k) {
                if (vmultd(k) > -kEps && vmultd(k) < kEps)
                    vmultd(k) = 0;
                if (vmultd(k) < 0) {
                    const double r = vmultc(k) / (vmultc(k) - vmultd(k));
                    if (r < ratio) {
                        ratio = r;
                        icon = k;
                    }
                }
            }
            const double keep = 1 - ratio;
            for (int i = 1; i <= n; ++i)
                dx(i) = keep * dx(i) + ratio * dxnew(i);
            for (int k = 1; k <= mcon; ++k)
                vmultc(k) = std::fmax(0.0, keep * vmultc(k) + ratio * vmultd(k));
            if (mcon == m)
                resmax = resold + ratio * (resmax - resold);
            if (icon > 0)
                continue;
            // In stage two the step is the full one by construction; scipy's build returns
            // there even when the step is NaN (which then ends the run), so that is no test.
            exit = mcon > m || step == stpful ? Exit::Full : Exit::Stage2;
            break;
        }
        // a short stage one still leaves stage two to use the freedom left
        if (exit == Exit::Short && mcon == m)
            exit = Exit::Stage2;
        if (exit == Exit::Stage2) {
            toStage2 = true;
            continue;
        }
        return exit == Exit::Full;
    }
}

// One run of COBYLA: the simplex of n+1 points in `sim` (its last column the best vertex, the
// others the displacements from it), `simi` the inverse of those displacements, `datmat` the
// constraint values, objective and greatest violation at each vertex.
class Run {
public:
    Run(const ScalarFunction &f, const std::vector<ConstraintFunction> &constraints,
        std::vector<double> x0, const CobylaOptions &o)
        : m_f(f), m_constraints(constraints), n(int(x0.size())), m(int(constraints.size())),
          mp(m + 1), mpp(m + 2), np(n + 1), x(std::move(x0)), con(mpp), sim(n, np), simi(n, n),
          datmat(mpp, np), a(n, mp), vsig(n), veta(n), sigbar(n), dx(n), w(n), step(n, m),
          rhoend(o.tol), maxfun(o.maxiter), rho(o.rhobeg)
    {
    }

    // The status as COBYLA sets it (1 to 3, 5); `lastPoint` tells whether x is the last point
    // evaluated rather than the best vertex.
    int run();

    // The result: x, f and the greatest violation there.
    void result(CobylaResult &r, bool lastPoint) const;

    bool lastPoint = false;
    int nfvals = 0;

private:
    double &xi(int i) { return x[size_t(i - 1)]; }
    // Evaluates f and the constraints at x; false once maxfun evaluations are spent.
    bool evaluate();

    const ScalarFunction &m_f;
    const std::vector<ConstraintFunction> &m_constraints;
    const int n, m, mp, mpp, np;
    std::vector<double> x;
    Vec<double> con;
    Mat sim, simi, datmat, a;
    Vec<double> vsig, veta, sigbar, dx, w;
    StepSolver step;
    const double rhoend;
    const int maxfun;
    double rho;
    double fval = 0, resmax = 0;
};

bool Run::evaluate()
{
    if (nfvals >= maxfun && nfvals > 0)
        return false;
    ++nfvals;
    fval = m_f(x);
    for (int k = 1; k <= m; ++k)
        con(k) = m_constraints[size_t(k - 1)](x);
    resmax = 0;
    for (int k = 1; k <= m; ++k)
        resmax = std::fmax(resmax, -con(k));
    con(mp) = fval;
    con(mpp) = resmax;
    return true;
}

int Run::run()
{
    constexpr double alpha = 0.25, beta = 2.1, gamma = 0.5, delta = 1.1;
    double parmu = 0;
    const double inv = 1.0 / rho;
    for (int i = 1; i <= n; ++i) {
        sim(i, np) = xi(i);
        sim(i, i) = rho;
        simi(i, i) = inv;
    }

    // The initial simplex: x0 and a step of rho along each variable, the best point kept as
    // the pole.
    int jdrop = np;
    for (;;) {
        if (!evaluate())
            return 2;
        for (int k = 1; k <= mpp; ++k)
            datmat(k, jdrop) = con(k);
        if (jdrop <= n) {
            if (datmat(mp, np) <= fval) {
                xi(jdrop) = sim(jdrop, np);
            } else {
                sim(jdrop, np) = xi(jdrop);
                for (int k = 1; k <= mpp; ++k) {
                    datmat(k, jdrop) = datmat(k, np);
                    datmat(k, np) = con(k);
                }
                for (int k = 1; k <= jdrop; ++k) {
                    sim(jdrop, k) = -rho;
                    double t = 0;
                    for (int i = k; i <= jdrop; ++i)
                        t -= simi(i, k);
                    simi(jdrop, k) = t;
                }
            }
        }
        if (nfvals > n)
            break;
        jdrop = nfvals;
        xi(jdrop) += rho;
    }

    bool ibrnch = true;
    bool ifull = false;
    for (;;) {
        // the best vertex by the merit function f + parmu * violation to the pole
        double phimin = datmat(mp, np) + parmu * datmat(mpp, np);
        int nbest = np;
        for (int j = 1; j <= n; ++j) {
            const double t = datmat(mp, j) + parmu * datmat(mpp, j);
            if (t < phimin) {
                nbest = j;
                phimin = t;
            } else if (t == phimin && parmu == 0.0) {
                if (datmat(mpp, j) < datmat(mpp, nbest))
                    nbest = j;
            }
        }
        if (nbest <= n) {
            for (int i = 1; i <= mpp; ++i)
                std::swap(datmat(i, np), datmat(i, nbest));
            for (int i = 1; i <= n; ++i) {
                const double t = sim(i, nbest);
                sim(i, nbest) = 0;
                sim(i, np) += t;
                double tempa = 0;
                for (int k = 1; k <= n; ++k) {
                    sim(i, k) -= t;
                    tempa -= simi(k, i);
                }
                simi(nbest, i) = tempa;
            }
        }

        double error = 0;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                double t = 0;
                if (i == j)
                    t -= 1;
                for (int k = 1; k <= n; ++k)
                    t += simi(i, k) * sim(k, j);
                error = std::fmax(error, std::fabs(t));
            }
        if (error > 0.1)
            return 3;

        // the linear approximations: constraint gradients, then minus the objective's
        for (int k = 1; k <= mp; ++k) {
            con(k) = -datmat(k, np);
            for (int j = 1; j <= n; ++j)
                w(j) = datmat(k, j) + con(k);
            for (int i = 1; i <= n; ++i) {
                double t = 0;
                for (int j = 1; j <= n; ++j)
                    t += w(j) * simi(j, i);
                if (k == mp)
                    t = -t;
                a(i, k) = t;
            }
        }

        // Is the simplex acceptable: no vertex too close to the opposite face or too far?
        bool iflag = true;
        const double parsig = alpha * rho, pareta = beta * rho;
        for (int j = 1; j <= n; ++j) {
            double wsig = 0, weta = 0;
            for (int i = 1; i <= n; ++i) {
                wsig += simi(j, i) * simi(j, i);
                weta += sim(i, j) * sim(i, j);
            }
            vsig(j) = 1.0 / std::sqrt(wsig);
            veta(j) = std::sqrt(weta);
            if (vsig(j) < parsig || veta(j) > pareta)
                iflag = false;
        }

        if (!ibrnch && !iflag) {
            // replace the worst-placed vertex by one that restores the simplex's shape
            jdrop = 0;
            double t = pareta;
            for (int j = 1; j <= n; ++j)
                if (veta(j) > t) {
                    jdrop = j;
                    t = veta(j);
                }
            if (jdrop == 0)
                for (int j = 1; j <= n; ++j)
                    if (vsig(j) < t) {
                        jdrop = j;
                        t = vsig(j);
                    }
            if (jdrop == 0) // only NaN in the simplex gets here
                return 3;
            t = gamma * rho * vsig(jdrop);
            for (int i = 1; i <= n; ++i)
                dx(i) = t * simi(jdrop, i);
            double cvmaxp = 0, cvmaxm = 0, sum = 0;
            for (int k = 1; k <= mp; ++k) {
                sum = 0;
                for (int i = 1; i <= n; ++i)
                    sum += a(i, k) * dx(i);
                if (k < mp) {
                    const double c = datmat(k, np);
                    cvmaxp = std::fmax(cvmaxp, -sum - c);
                    cvmaxm = std::fmax(cvmaxm, sum - c);
                }
            }
            const double dxsign = parmu * (cvmaxp - cvmaxm) > sum + sum ? -1.0 : 1.0;
            t = 0;
            for (int i = 1; i <= n; ++i) {
                dx(i) = dxsign * dx(i);
                sim(i, jdrop) = dx(i);
                t += simi(jdrop, i) * dx(i);
            }
            for (int i = 1; i <= n; ++i)
                simi(jdrop, i) /= t;
            for (int j = 1; j <= n; ++j) {
                if (j != jdrop) {
                    double s = 0;
                    for (int i = 1; i <= n; ++i)
                        s += simi(j, i) * dx(i);
                    for (int i = 1; i <= n; ++i)
                        simi(j, i) -= s * simi(jdrop, i);
                }
                xi(j) = sim(j, np) + dx(j);
            }
            if (!evaluate())
                return 2;
            for (int k = 1; k <= mpp; ++k)
                datmat(k, jdrop) = con(k);
            ibrnch = true;
            continue;
        }

        ifull = step.run(a, con, rho, dx);
        for (int i = 1; i <= n; ++i)
            if (std::isnan(dx(i)))
                return 5;
        bool shortStep = false;
        if (!ifull) {
            double t = 0;
            for (int i = 1; i <= n; ++i)
                t += dx(i) * dx(i);
            if (t < 0.25 * rho * rho) {
                ibrnch = true;
                shortStep = true;
            }
        }

        if (!shortStep) {
            // predicted change of f (sum) and new greatest violation at pole + dx
            double resnew = 0, sum = 0;
            con(mp) = 0;
            for (int k = 1; k <= mp; ++k) {
                sum = con(k);
                for (int i = 1; i <= n; ++i)
                    sum -= a(i, k) * dx(i);
                if (k < mp)
                    resnew = std::fmax(resnew, sum);
            }
            // raise parmu if needed, and start again if that makes another vertex the best
            double barmu = 0;
            const double prerec = datmat(mpp, np) - resnew;
            if (prerec > 0)
                barmu = sum / prerec;
            if (parmu < 1.5 * barmu) {
                parmu = 2 * barmu;
                const double phi = datmat(mp, np) + parmu * datmat(mpp, np);
                bool poleMoved = false;
                for (int j = 1; j <= n && !poleMoved; ++j) {
                    const double t = datmat(mp, j) + parmu * datmat(mpp, j);
                    if (t < phi)
                        poleMoved = true;
                    else if (t == phi && parmu == 0.0 && datmat(mpp, j) < datmat(mpp, np))
                        poleMoved = true;
                }
                if (poleMoved)
                    continue;
            }
            double prerem = parmu * prerec - sum;

            for (int i = 1; i <= n; ++i)
                xi(i) = sim(i, np) + dx(i);
            ibrnch = true;
            if (!evaluate())
                return 2;
            const double vmold = datmat(mp, np) + parmu * datmat(mpp, np);
            const double vmnew = fval + parmu * resmax;
            double trured = vmold - vmnew;
            if (parmu == 0.0 && fval == datmat(mp, np)) {
                prerem = prerec;
                trured = datmat(mpp, np) - resmax;
            }

            // the vertex the new point replaces: mandatory when the merit went down
            double ratio = trured <= 0.0 ? 1.0 : 0.0;
            jdrop = 0;
            for (int j = 1; j <= n; ++j) {
                double t = 0;
                for (int i = 1; i <= n; ++i)
                    t += simi(j, i) * dx(i);
                t = std::fabs(t);
                if (t > ratio) {
                    jdrop = j;
                    ratio = t;
                }
                sigbar(j) = t * vsig(j);
            }
            double edgmax = delta * rho;
            int l = 0;
            for (int j = 1; j <= n; ++j) {
                if (sigbar(j) >= parsig || sigbar(j) >= vsig(j)) {
                    double t = veta(j);
                    if (trured > 0) {
                        t = 0;
                        for (int i = 1; i <= n; ++i)
                            t += (dx(i) - sim(i, j)) * (dx(i) - sim(i, j));
                        t = std::sqrt(t);
                    }
                    if (t > edgmax) {
                        l = j;
                        edgmax = t;
                    }
                }
            }
            if (l > 0)
                jdrop = l;
            if (jdrop != 0) {
                double t = 0;
                for (int i = 1; i <= n; ++i) {
                    sim(i, jdrop) = dx(i);
                    t += simi(jdrop, i) * dx(i);
                }
                for (int i = 1; i <= n; ++i)
                    simi(jdrop, i) /= t;
                for (int j = 1; j <= n; ++j)
                    if (j != jdrop) {
                        double s = 0;
                        for (int i = 1; i <= n; ++i)
                            s += simi(j, i) * dx(i);
                        for (int i = 1; i <= n; ++i)
                            simi(j, i) -= s * simi(jdrop, i);
                    }
                for (int k = 1; k <= mpp; ++k)
                    datmat(k, jdrop) = con(k);
                if (trured > 0 && trured >= 0.1 * prerem)
                    continue;
            }
        }

        if (!iflag) {
            ibrnch = false;
            continue;
        }
        if (rho > rhoend) {
            rho = 0.5 * rho;
            if (rho <= 1.5 * rhoend)
                rho = rhoend;
            if (parmu > 0) {
                double denom = 0, cmin = 0, cmax = 0;
                for (int k = 1; k <= mp; ++k) {
                    cmin = datmat(k, np);
                    cmax = cmin;
                    for (int i = 1; i <= n; ++i) {
                        cmin = std::fmin(cmin, datmat(k, i));
                        cmax = std::fmax(cmax, datmat(k, i));
                    }
                    if (k <= m && cmin < 0.5 * cmax) {
                        const double t = std::fmax(cmax, 0.0) - cmin;
                        denom = denom <= 0 ? t : std::fmin(denom, t);
                    }
                }
                // cmin and cmax are the objective's spread here, as in the original
                if (denom == 0)
                    parmu = 0;
                else if (cmax - cmin < parmu * denom)
                    parmu = (cmax - cmin) / denom;
            }
            continue;
        }
        lastPoint = ifull;
        return 1;
    }
}

void Run::result(CobylaResult &r, bool last) const
{
    if (last) {
        r.x = x;
        r.fun = fval;
        r.maxcv = resmax;
        return;
    }
    r.x.resize(size_t(n));
    for (int i = 1; i <= n; ++i)
        r.x[size_t(i - 1)] = sim(i, np);
    r.fun = datmat(mp, np);
    r.maxcv = datmat(mpp, np);
}

} // namespace

CobylaResult cobyla(const ScalarFunction &f, const std::vector<ConstraintFunction> &constraints,
                    std::vector<double> x0, const CobylaOptions &options)
{
    CobylaResult r;
    if (x0.empty()) {
        r.x = x0;
        r.message = "COBYLA needs at least one variable";
        return r;
    }
    Run run(f, constraints, std::move(x0), options);
    r.status = run.run();
    run.result(r, r.status == 1 && run.lastPoint);
    r.nfev = run.nfvals;
    if (r.maxcv > options.catol)
        r.status = 4;
    r.success = r.status == 1;
    switch (r.status) {
    case 1:
        r.message = "Optimization terminated successfully.";
        break;
    case 2:
        r.message = "Maximum number of function evaluations has been exceeded.";
        break;
    case 3:
        r.message = "Rounding errors are becoming damaging in COBYLA subroutine.";
        break;
    case 4:
        r.message = "Did not converge to a solution satisfying the constraints. See `maxcv` for "
                    "magnitude of violation.";
        break;
    default:
        r.message = "NaN result encountered.";
    }
    return r;
}

} // namespace orvane::fit
