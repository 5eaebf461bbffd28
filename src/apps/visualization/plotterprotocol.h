#pragma once

#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/plotinput.h"

#include <string>

namespace orvane::visualization {

// A figure window of the figure-type catalog: built without arguments, then drawn once by
// _plot with the plot input, which reports unusable input by throwing the user's message.
class OrvPlotter : public Fig2DCore {
    Q_OBJECT
public:
    explicit OrvPlotter(QWidget *parent = nullptr, Form form = Form::Canvas);
    virtual void _plot(const PlotInput &data) = 0;
    // The number the figure got when it was made (1, 2, ... per process).
    int figureNumber() const { return m_number; }

protected:
    // Icon (":/blue/..._blue.svg"), then the tag, then an empty info, as every plotter sets them.
    void setProtocol(const QString &icon, const std::string &figtype, bool fitenabled,
                     const std::string &figlabel);

private:
    int m_number;
};

// The figure host over a window: registrations rebuild its object tree, sizes reach its canvas.
class WindowHost : public FigureHost {
public:
    explicit WindowHost(Fig2DCore &w) : m_w(w) {}
    Figurestore &figstore() override { return *m_w.setupio; }
    std::string addaxs(plot::Axes *ax, const std::string &name, std::optional<std::string> axtype,
                       const Value &gsindexing,
                       std::optional<std::pair<std::string, std::string>> twinedax) override;
    std::string addartist(plot::Axes *ax, const std::string &name,
                          std::shared_ptr<FigArtist> artist) override;
    void resizeCanvas(int w, int h) override;
    void resizeWindow(int w, int h) override { m_w.resize(w, h); }

private:
    Fig2DCore &m_w;
};

} // namespace orvane::visualization
