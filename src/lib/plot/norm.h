#pragma once

#include "lib/plot/transform.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::plot {

// The names of the norm classes below, in the order a settings editor offers them.
const std::vector<std::string> &normNames();

// matplotlib's norms: data values to 0..1 (or, for BoundaryNorm, to colour indices). As in
// matplotlib, mapping unscaled data first sets the missing vmin/vmax from it (NaN and
// infinities ignored, as in the masked data a mappable hands its norm); masked results
// (outside a log norm's domain) are NaN. Errors throw std::invalid_argument
// with matplotlib's message.
class Norm {
public:
    virtual ~Norm() = default;
    virtual std::unique_ptr<Norm> clone() const = 0;
    // The class name as matplotlib spells it ("LogNorm").
    virtual std::string name() const = 0;

    std::optional<double> vmin() const { return m_vmin; }
    std::optional<double> vmax() const { return m_vmax; }
    virtual void setVmin(std::optional<double> v) { m_vmin = v; }
    virtual void setVmax(std::optional<double> v) { m_vmax = v; }
    bool clip() const { return m_clip; }
    void setClip(bool c) { m_clip = c; }
    bool scaled() const { return m_vmin && m_vmax; }

    // Maps values (autoscaling from them first where matplotlib does).
    std::vector<double> operator()(std::span<const double> values, std::optional<bool> clip = {});
    double operator()(double value, std::optional<bool> clip = {});
    virtual double inverse(double value) const;

    // Sets vmin and vmax from the data.
    virtual void autoscale(std::span<const double> values);
    // Sets whichever of vmin and vmax is unset.
    virtual void autoscaleNone(std::span<const double> values);

    // True when results are colour indices (BoundaryNorm) rather than 0..1.
    virtual bool givesIndices() const { return false; }

protected:
    Norm(std::optional<double> vmin, std::optional<double> vmax, bool clip)
        : m_vmin(vmin), m_vmax(vmax), m_clip(clip)
    {
    }
    // Maps one value once the norm is scaled and checked.
    virtual void prepare(std::span<const double> values);
    virtual double map(double v, bool clip) const = 0;
    // Maps many values into out: map for each by default; a norm may do it in one tight pass.
    virtual void mapMany(std::span<const double> values, double *out, bool clip) const;

    std::optional<double> m_vmin, m_vmax;
    bool m_clip = false;
};

class Normalize : public Norm {
public:
    explicit Normalize(std::optional<double> vmin = {}, std::optional<double> vmax = {},
                       bool clip = false)
        : Norm(vmin, vmax, clip)
    {
    }
    std::unique_ptr<Norm> clone() const override { return std::make_unique<Normalize>(*this); }
    std::string name() const override { return "Normalize"; }

protected:
    void prepare(std::span<const double> values) override;
    // Final: mapMany computes the same in a loop of its own.
    double map(double v, bool clip) const final;
    void mapMany(std::span<const double> values, double *out, bool clip) const override;
};

// A norm through a scale transform (LogNorm, SymLogNorm).
class ScaleNorm : public Norm {
public:
    double inverse(double value) const override;
    void autoscaleNone(std::span<const double> values) override;
    const ScaleTransform &scaleTransform() const { return m_trf; }

protected:
    ScaleNorm(ScaleTransform trf, std::optional<double> vmin, std::optional<double> vmax, bool clip)
        : Norm(vmin, vmax, clip), m_trf(std::move(trf))
    {
    }
    void prepare(std::span<const double> values) override;
    double map(double v, bool clip) const override;
    ScaleTransform m_trf;
};

class LogNorm : public ScaleNorm {
public:
    explicit LogNorm(std::optional<double> vmin = {}, std::optional<double> vmax = {},
                     bool clip = false)
        : ScaleNorm(ScaleTransform::log(10, false), vmin, vmax, clip)
    {
    }
    std::unique_ptr<Norm> clone() const override { return std::make_unique<LogNorm>(*this); }
    std::string name() const override { return "LogNorm"; }
};

class SymLogNorm : public ScaleNorm {
public:
    explicit SymLogNorm(double linthresh, double linscale = 1.0, std::optional<double> vmin = {},
                        std::optional<double> vmax = {}, bool clip = false, double base = 10)
        : ScaleNorm(ScaleTransform::symlog(base, linthresh, linscale), vmin, vmax, clip)
    {
    }
    std::unique_ptr<Norm> clone() const override { return std::make_unique<SymLogNorm>(*this); }
    std::string name() const override { return "SymLogNorm"; }
    double linthresh() const { return m_trf.linthresh(); }
    double linscale() const { return m_trf.linscale(); }
    double base() const { return m_trf.base(); }
};

class PowerNorm : public Norm {
public:
    explicit PowerNorm(double gamma, std::optional<double> vmin = {},
                       std::optional<double> vmax = {}, bool clip = false)
        : Norm(vmin, vmax, clip), m_gamma(gamma)
    {
    }
    std::unique_ptr<Norm> clone() const override { return std::make_unique<PowerNorm>(*this); }
    std::string name() const override { return "PowerNorm"; }
    double gamma() const { return m_gamma; }
    void setGamma(double g) { m_gamma = g; }
    double inverse(double value) const override;

protected:
    void prepare(std::span<const double> values) override;
    double map(double v, bool clip) const override;

private:
    double m_gamma;
};

class TwoSlopeNorm : public Norm {
public:
    // Throws when vmin, vcenter, vmax do not increase.
    explicit TwoSlopeNorm(double vcenter, std::optional<double> vmin = {},
                          std::optional<double> vmax = {});
    std::unique_ptr<Norm> clone() const override { return std::make_unique<TwoSlopeNorm>(*this); }
    std::string name() const override { return "TwoSlopeNorm"; }
    double vcenter() const { return m_vcenter; }
    void setVcenter(double v) { m_vcenter = v; }
    double inverse(double value) const override;
    void autoscaleNone(std::span<const double> values) override;

protected:
    void prepare(std::span<const double> values) override;
    double map(double v, bool clip) const override;

private:
    double m_vcenter;
};

class CenteredNorm : public Normalize {
public:
    explicit CenteredNorm(double vcenter = 0, std::optional<double> halfrange = {},
                          bool clip = false);
    std::unique_ptr<Norm> clone() const override { return std::make_unique<CenteredNorm>(*this); }
    std::string name() const override { return "CenteredNorm"; }
    double vcenter() const { return m_vcenter; }
    void setVcenter(double v);
    std::optional<double> halfrange() const { return m_halfrange; }
    void setHalfrange(std::optional<double> h);
    void autoscale(std::span<const double> values) override;
    void autoscaleNone(std::span<const double> values) override;

protected:
    void prepare(std::span<const double> values) override;

private:
    void setVminVmax();
    double m_vcenter;
    std::optional<double> m_halfrange;
};

class BoundaryNorm : public Norm {
public:
    enum class Extend { Neither, Min, Max, Both };
    // Throws for fewer than two boundaries, clip with extend, or too few colours.
    BoundaryNorm(std::vector<double> boundaries, int ncolors, bool clip = false,
                 Extend extend = Extend::Neither);
    std::unique_ptr<Norm> clone() const override { return std::make_unique<BoundaryNorm>(*this); }
    std::string name() const override { return "BoundaryNorm"; }
    const std::vector<double> &boundaries() const { return m_boundaries; }
    int ncolors() const { return m_ncmap; }
    Extend extend() const { return m_extend; }
    bool givesIndices() const override { return true; }
    // Throws: BoundaryNorm is not invertible.
    double inverse(double value) const override;

protected:
    void prepare(std::span<const double> values) override {}
    double map(double v, bool clip) const override;

private:
    std::vector<double> m_boundaries;
    int m_ncmap;
    Extend m_extend;
    int m_nRegions;
    int m_offset = 0;
};

// BoundaryNorm's extend from "neither", "min", "max", "both"; throws otherwise.
BoundaryNorm::Extend parseExtend(const std::string &text);

} // namespace orvane::plot
