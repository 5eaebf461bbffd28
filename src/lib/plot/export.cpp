#include "lib/plot/export.h"

#include "lib/io/replacefile.h"
#include "lib/plot/figureview.h"
#include "lib/plot/pdfmarks_p.h"
#include "lib/plot/svgmarks_p.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPdfWriter>
#include <QProcess>
#include <QSvgGenerator>
#include <QThread>

#include <cmath>
#include <memory>

namespace orvane::plot {

namespace {

// A non-owning handle: the view only reads the figure while it renders.
std::shared_ptr<const Figure> borrow(const Figure &figure)
{
    return std::shared_ptr<const Figure>(std::shared_ptr<const Figure>(), &figure);
}

// The box of drawn (non-background) pixels, padded by 0.1 inch, as the tight box.
QRect tightBox(const QImage &img, double dpi)
{
    const QRgb bg = img.pixel(0, 0);
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (line[x] != bg) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 < 0)
        return img.rect();
    const int pad = int(std::lround(0.1 * dpi));
    return QRect(QPoint(x0 - pad, y0 - pad), QPoint(x1 + pad, y1 + pad));
}

void renderInto(FigureView &view, QPaintDevice *device, int w, int h, QPoint offset)
{
    QCPPainter painter(device);
    painter.translate(-offset);
    view.toPainter(&painter, w, h);
}

// The view of the figure rendered last, kept so that rendering it again after a change (a
// restyle) remakes only what changed and lays unchanged axes' pixels over again. One figure,
// known by its id (its address may be taken by another once it is gone), and only up to a
// large screen's pixels, since the view keeps copies of them. Never destroyed at exit, nor
// once its application is gone: a widget must not outlive the application, and the view holds
// nothing the system does not take back.
struct KeptView {
    const QCoreApplication *app = nullptr;
    uint64_t figure = 0;
    double dpi = 0;
    bool transparent = false;
    std::unique_ptr<FigureView> view;
};
constexpr qint64 kKeptPixels = 2560 * 1600;

FigureView &viewFor(const Figure &figure, double dpi, bool transparent, qint64 pixels,
                    std::unique_ptr<FigureView> &own)
{
    static KeptView *const kept = new KeptView;
    const QCoreApplication *app = QCoreApplication::instance();
    const bool keep = pixels <= kKeptPixels && app && QThread::currentThread() == app->thread();
    if (keep && kept->view && kept->app == app && kept->figure == figure.id() && kept->dpi == dpi &&
        kept->transparent == transparent) {
        kept->view->rebuild();
        return *kept->view;
    }
    if (keep && kept->app != app)
        (void)kept->view.release();
    if (keep)
        kept->view.reset();
    auto view = std::make_unique<FigureView>();
    view->setRenderDpi(dpi);
    view->setTransparent(transparent);
    view->setFigure(borrow(figure));
    if (!keep) {
        own = std::move(view);
        return *own;
    }
    *kept = KeptView{app, figure.id(), dpi, transparent, std::move(view)};
    return *kept->view;
}

} // namespace

QImage renderFigure(const Figure &figure, double dpi, bool transparent, bool tight)
{
    const int w = std::max(1, int(std::lround(figure.get_size_inches().first * dpi)));
    const int h = std::max(1, int(std::lround(figure.get_size_inches().second * dpi)));
    std::unique_ptr<FigureView> own;
    FigureView &view = viewFor(figure, dpi, transparent, qint64(w) * h, own);
    view.resize(w, h);
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    renderInto(view, &img, w, h, {});
    if (tight) {
        QImage probe = img;
        if (transparent) {
            // Find the drawn box on an opaque copy, then cut the transparent image.
            probe = QImage(w, h, QImage::Format_ARGB32);
            probe.fill(Qt::white);
            QPainter(&probe).drawImage(0, 0, img);
        }
        img = img.copy(tightBox(probe, dpi));
    }
    return img;
}

ExportResult saveFigure(const Figure &figure, const std::string &path, const ExportOptions &opt)
{
    const QString qpath = QString::fromStdString(path);
    std::string format = opt.format;
    if (format.empty())
        format = QFileInfo(qpath).suffix().toLower().toStdString();
    if (format == "jpeg")
        format = "jpg";
    if (format == "tif")
        format = "tiff";
    const bool raster = format == "png" || format == "jpg" || format == "tiff" || format == "bmp";
    if (!raster && format != "pdf" && format != "svg" && format != "eps")
        return {false, "Format '" + format +
                           "' is not supported (supported formats: bmp, eps, "
                           "jpeg, jpg, pdf, png, svg, tif, tiff) for " +
                           path};
    try {
        io::ReplaceFile out(path);
        const QString temp = QString::fromStdString(out.tempPath());
        const double dpi = opt.dpi.value_or(figure.get_dpi());
        if (raster) {
            QImage img = renderFigure(figure, dpi, opt.transparent && format != "jpg", opt.tight);
            if (format == "jpg" || format == "bmp") {
                // No alpha in these formats: flatten on white as Agg does.
                QImage flat(img.size(), QImage::Format_RGB32);
                flat.fill(Qt::white);
                QPainter(&flat).drawImage(0, 0, img);
                img = flat;
            }
            const int dpm = int(std::lround(dpi / 0.0254));
            img.setDotsPerMeterX(dpm);
            img.setDotsPerMeterY(dpm);
            const QByteArray fmt = QByteArray::fromStdString(format).toUpper();
            QImageWriter writer(temp, fmt);
            if (format == "jpg")
                writer.setQuality(95);
            // TIFF is stored uncompressed unless asked: LZW, lossless.
            if (format == "tiff")
                writer.setCompression(1);
            if (!writer.write(img))
                return {false, "Could not write " + path + " as " + format + ": " +
                                   writer.errorString().toStdString()};
        } else {
            // Vector output in points: one pixel per point.
            FigureView view;
            view.setRenderDpi(72.0);
            view.setTransparent(opt.transparent);
            view.setFigure(borrow(figure));
            const int w = std::max(1, int(std::lround(figure.get_size_inches().first * 72)));
            const int h = std::max(1, int(std::lround(figure.get_size_inches().second * 72)));
            QRect box(0, 0, w, h);
            if (opt.tight) {
                const QImage probe = renderFigure(figure, 72.0, false, false);
                box = tightBox(probe, 72.0);
            }
            if (format == "svg") {
                // Into memory first: the markers are put in after the generator is done.
                QBuffer buffer;
                buffer.open(QIODevice::WriteOnly);
                SvgMarks marks;
                {
                    QSvgGenerator gen;
                    gen.setOutputDevice(&buffer);
                    gen.setSize(box.size());
                    gen.setViewBox(QRect(QPoint(0, 0), box.size()));
                    gen.setResolution(72);
                    gen.setTitle("Figure");
                    renderInto(view, &gen, w, h, box.topLeft());
                }
                const QByteArray svg = marks.splice(buffer.data());
                QFile file(temp);
                if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size() ||
                    !file.flush())
                    return {false,
                            "Could not write " + path + ": " + file.errorString().toStdString()};
            } else {
                const QString pdf = format == "pdf" ? temp : temp + ".pdf";
                const auto writePdf = [&] {
                    QPdfWriter writer(pdf);
                    writer.setResolution(72);
                    writer.setPageSize(QPageSize(box.size(), QPageSize::Point));
                    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
                    writer.setCreator("Orvane");
                    renderInto(view, &writer, w, h, box.topLeft());
                };
                bool spliced = true;
                {
                    PdfMarks marks;
                    writePdf();
                    if (!marks.empty()) {
                        QFile file(pdf);
                        if (!file.open(QIODevice::ReadOnly))
                            return {false, "Could not read back " + path + ": " +
                                               file.errorString().toStdString()};
                        QByteArray text = file.readAll();
                        file.close();
                        try {
                            text = marks.splice(text);
                        } catch (const std::runtime_error &) {
                            spliced = false;
                        }
                        if (spliced && (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                                        file.write(text) != text.size() || !file.flush()))
                            return {false, "Could not write " + path + ": " +
                                               file.errorString().toStdString()};
                    }
                }
                // A page laid out other than the splice knows is written by Qt alone, lines
                // and all: larger and slower, but whole.
                if (!spliced)
                    writePdf();
                if (format == "eps") {
                    QProcess proc;
                    proc.start("pdftops", {"-eps", pdf, temp});
                    const bool ran = proc.waitForFinished(60000);
                    QFile::remove(pdf);
                    if (!ran || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0)
                        return {false, "Could not write " + path +
                                           ": pdftops (poppler-utils) failed: " +
                                           proc.readAllStandardError().toStdString()};
                }
            }
        }
        out.commit();
        return {true, {}};
    } catch (const std::exception &e) {
        // The file is named once: the temporary file's own failure names it again.
        std::string cause = e.what();
        const std::string beside = " beside " + path;
        if (const size_t at = cause.find(beside); at != std::string::npos)
            cause.erase(at, beside.size());
        return {false, "Could not write " + path + ": " + cause};
    }
}

} // namespace orvane::plot
