#include "lib/plot/export.h"
#include "lib/plot/guithread.h"

#include "lib/io/replacefile.h"
#include "lib/parallel/handoff.h"
#include "lib/parallel/pool.h"
#include "lib/parallel/queuedcall.h"
#include "lib/parallel/threads.h"
#include "lib/plot/drawmeter_p.h"
#include "lib/plot/figureview.h"
#include "lib/plot/pdfmarks_p.h"
#include "lib/plot/pngencode_p.h"
#include "lib/plot/reusedimage_p.h"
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

#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace orvane::plot {

namespace {

Q_LOGGING_CATEGORY(lcExport, "orvane.plot.export")

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void onGui(const std::function<void()> &work)
{
    if (onGuiThread()) {
        work();
        return;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        throw std::runtime_error("a figure is drawn through the application, and none runs");
    parallel::runQueued(app, work);
}

namespace {

// What an export draws: raster pixels at the dpi, or vector output in points.
struct Plan {
    std::string format;
    bool raster = true;
    double dpi = 72;
    bool transparent = false;
    bool tight = false;
    int w = 1, h = 1;                              // pixels, or points for vector output
    double wExact = 1, hExact = 1;                 // the figure's size in points, for a vector page
    std::function<bool(int)> progress;             // ExportOptions::progress
    std::shared_ptr<const std::atomic<bool>> stop; // ExportOptions::stop
};

// One image may hold up to 2 GiB (QImage's limit); refused before anything is allocated.
void checkPixels(int w, int h, double dpi)
{
    constexpr qint64 kMostBytes = qint64(1) << 31;
    const qint64 bytes = qint64(w) * h * 4;
    if (bytes >= kMostBytes)
        throw std::runtime_error("the figure at " + QString::number(dpi, 'g', 6).toStdString() +
                                 " dpi would be " + std::to_string(w) + " x " + std::to_string(h) +
                                 " pixels (" + std::to_string(bytes >> 20) +
                                 " MiB), more than one image may hold (2048 MiB)");
}

// Agg's canvas takes the whole pixels of the figure's size (3.2 in at 73.3 dpi is 234 pixels);
// a vector page the nearest whole points, its exact size written over afterwards.
int pixelsOf(double inches, double dpi, bool page = false)
{
    const double px = page ? std::round(inches * dpi) : std::trunc(inches * dpi);
    if (!(px < 1 << 30))
        throw std::runtime_error("the figure at " + QString::number(dpi, 'g', 6).toStdString() +
                                 " dpi is too large to draw");
    return std::max(1, int(px));
}

// Qt's PDF page is whole points; the figure's is its size in inches times 72 (460.8 x 345.6
// for 6.4 x 4.8 in). The page's MediaBox is written over in place, padded to its length, so
// that every offset in the file stands.
void setExactMediaBox(QByteArray &text, QSizeF points)
{
    const QByteArray key = "/MediaBox [";
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return;
    const qsizetype from = at + key.size(), to = text.indexOf(']', from);
    if (to < 0)
        return;
    QByteArray box = "0 0 " + QByteArray::number(points.width(), 'f', 6) + ' ' +
                     QByteArray::number(points.height(), 'f', 6);
    if (box.size() > to - from)
        return;
    box.append(QByteArray(to - from - box.size(), ' '));
    text.replace(from, box.size(), box);
}

// A non-owning handle: the view only reads the figure while it renders.
std::shared_ptr<const Figure> borrow(const Figure &figure)
{
    return std::shared_ptr<const Figure>(std::shared_ptr<const Figure>(), &figure);
}

// The box of drawn (non-background) pixels, padded by 0.1 inch, as the tight box.
// A length as matplotlib's SVG writes it: six decimals, trailing zeros dropped.
QByteArray shortPoints(double v)
{
    QByteArray t = QByteArray::number(v, 'f', 6);
    while (t.endsWith('0'))
        t.chop(1);
    if (t.endsWith('.'))
        t.chop(1);
    return t;
}

// The generator sizes its page in whole points (and millimetres); the page is the figure's own
// size in points, as matplotlib writes it, so a reader renders it at the PNG's pixel size.
void setSvgPage(QByteArray &svg, double w, double h)
{
    const qsizetype open = svg.indexOf("<svg");
    const qsizetype close = open < 0 ? -1 : svg.indexOf('>', open);
    if (close < 0)
        return;
    QByteArray tag = svg.mid(open, close - open);
    const auto set = [&](const QByteArray &name, const QByteArray &value) {
        const qsizetype at = tag.indexOf(" " + name + "=\"");
        if (at < 0)
            return;
        const qsizetype from = at + name.size() + 3;
        const qsizetype to = tag.indexOf('"', from);
        if (to > 0)
            tag.replace(from, to - from, value);
    };
    set("width", shortPoints(w) + "pt");
    set("height", shortPoints(h) + "pt");
    set("viewBox", "0 0 " + shortPoints(w) + " " + shortPoints(h));
    svg.replace(open, close - open, tag);
}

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

// Draws the view; `report` (if any) hears how far the drawing is, 0..1, and may stop it by
// answering false, as may the thread's stop flag: then parallel::Stopped, the device's
// picture half made.
void renderInto(FigureView &view, QPaintDevice *device, int w, int h, QPointF offset,
                const std::function<bool(double)> &report = {})
{
    const DrawMeter meter(size_t(view.plottableCount()), report);
    {
        QCPPainter painter(device);
        painter.translate(-offset);
        view.toPainter(&painter, w, h);
    }
    if (meter.halted())
        throw parallel::Stopped();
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

// The view an export draws with, made on the GUI thread (it is a widget); drawing it is the
// caller's, on any thread, as long as nothing else uses it meanwhile.
std::unique_ptr<FigureView> makeView(std::shared_ptr<const Figure> figure, const Plan &plan)
{
    auto view = std::make_unique<FigureView>();
    view->setRenderDpi(plan.raster ? plan.dpi : 72.0);
    view->setTransparent(plan.transparent);
    view->setFigure(std::move(figure));
    if (plan.raster)
        view->resize(plan.w, plan.h);
    else
        view->prepareVectorOutput();
    return view;
}

QImage drawImage(FigureView &view, int w, int h, double dpi, bool transparent, bool tight,
                 const std::function<bool(double)> &report = {})
{
    checkPixels(w, h, dpi);
    QImage img = reusedImage(QSize(w, h), QImage::Format_ARGB32);
    if (img.isNull())
        throw std::runtime_error("no memory for an image of " + std::to_string(w) + " x " +
                                 std::to_string(h) + " pixels");
    // Cleared in bands on the pool: the first touch of a print-size image's pages is spread
    // over the threads.
    uchar *bits = img.bits();
    const size_t stride = size_t(img.bytesPerLine());
    parallel::forChunks(size_t(h), 64, [&](size_t a, size_t b) {
        std::memset(bits + a * stride, 0, (b - a) * stride);
    });
    renderInto(view, &img, w, h, {}, report);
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

// What to write for `path` and `opt`; the message names the file for a format not written.
std::optional<Plan> planFor(const Figure &figure, const std::string &path, const ExportOptions &opt,
                            std::string &error)
{
    Plan plan;
    plan.format = opt.format;
    if (plan.format.empty())
        plan.format = QFileInfo(QString::fromStdString(path)).suffix().toLower().toStdString();
    if (plan.format == "jpeg")
        plan.format = "jpg";
    if (plan.format == "tif")
        plan.format = "tiff";
    const std::string &f = plan.format;
    plan.raster = f == "png" || f == "jpg" || f == "tiff" || f == "bmp";
    if (!plan.raster && f != "pdf" && f != "svg" && f != "eps") {
        std::string kinds;
        for (const std::string &k : savedFormats())
            kinds += (kinds.empty() ? "" : ", ") + k;
        error =
            "Format '" + f + "' is not supported (supported formats: " + kinds + ") for " + path;
        return std::nullopt;
    }
    plan.dpi = opt.dpi.value_or(figure.get_dpi());
    plan.transparent = opt.transparent && f != "jpg";
    plan.tight = opt.tight;
    plan.progress = opt.progress;
    plan.stop = opt.stop;
    const double scale = plan.raster ? plan.dpi : 72.0;
    plan.w = pixelsOf(figure.get_size_inches().first, scale, !plan.raster);
    plan.h = pixelsOf(figure.get_size_inches().second, scale, !plan.raster);
    plan.wExact = figure.get_size_inches().first * 72.0;
    plan.hExact = figure.get_size_inches().second * 72.0;
    if (plan.raster)
        checkPixels(plan.w, plan.h, plan.dpi);
    return plan;
}

// setExportStepHookForTesting's; written only while no export runs.
std::function<bool(const std::string &, int)> g_stepHook;

bool stepAllowed(const std::string &path, int percent)
{
    return !g_stepHook || g_stepHook(path, percent);
}

// renderFigure with its drawing told to `report` (see renderInto).
QImage renderKept(const Figure &figure, double dpi, bool transparent, bool tight,
                  const std::function<bool(double)> &report);

// Draws and writes the file. `view` was made by makeView for this plan; null: a raster export
// on the GUI thread, drawn by the kept view.
ExportResult writeFigure(FigureView *view, const Figure &figure, const std::string &path,
                         const Plan &plan)
{
    ExportResult done{false, {}, std::this_thread::get_id()};
    const std::string &format = plan.format;
    // Where the export has come to: drawn (most of the time), then encoded and written.
    constexpr int kDrawn = 80;
    // The loops of the drawing and the encoding stop handing out work once it is raised.
    const parallel::StopScope stoppable(plan.stop ? plan.stop.get() : parallel::currentStop());
    const std::atomic<bool> *const stop = parallel::currentStop();
    int told = -1;
    const auto goOn = [&](int percent) {
        told = percent;
        return stepAllowed(path, percent) && (!plan.progress || plan.progress(percent)) &&
               !(stop && stop->load());
    };
    // Each percent told once, as the drawing (0 to kDrawn) or the encoding (to 99) comes on.
    const auto between = [&](int from, int to) {
        return [&goOn, &told, from, to](double f) {
            const int percent = from + int(std::floor(f * (to - from)));
            return percent <= told || goOn(percent);
        };
    };
    const std::function<bool(double)> drawing = between(0, kDrawn);
    const auto stopped = [&] {
        done.cancelled = true;
        done.message = "The export of " + path + " was cancelled";
        return done;
    };
    try {
        if (!goOn(0))
            return stopped();
        // Not committed, the temporary goes with `out`: a stopped export leaves the old file.
        // An SVG or PDF is written by one QFile that creates it: a writer that truncates the
        // temporary makes ext4 flush the whole file when it is closed. pdftops would not
        // create an EPS exclusively.
        const bool byWriter = format == "svg" || format == "pdf";
        io::ReplaceFile out(path, byWriter ? io::ReplaceFile::Creation::ByWriter
                                           : io::ReplaceFile::Creation::Now);
        const QString temp = QString::fromStdString(out.tempPath());
        // The temporary its writer could not create, named as ReplaceFile names it.
        const auto notCreated = [&](const QFile &file) {
            return "Could not write " + path +
                   ": cannot create a temporary file: " + file.errorString().toStdString();
        };
        const double dpi = plan.dpi;
        if (plan.raster) {
            QImage img =
                view ? drawImage(*view, plan.w, plan.h, dpi, plan.transparent, plan.tight, drawing)
                     : renderKept(figure, dpi, plan.transparent, plan.tight, drawing);
            if (!goOn(kDrawn))
                return stopped();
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
            if (format == "png") {
                // Deflated in bands on the pool: libpng alone takes longer than the drawing.
                QFile file(temp);
                if (!file.open(QIODevice::WriteOnly)) {
                    done.message =
                        "Could not write " + path + ": " + file.errorString().toStdString();
                    return done;
                }
                const auto encoding = between(kDrawn, 99);
                writePng(img, file, [&](double f) {
                    if (!encoding(f))
                        throw parallel::Stopped();
                });
                if (!file.flush()) {
                    done.message =
                        "Could not write " + path + ": " + file.errorString().toStdString();
                    return done;
                }
            } else {
                const QByteArray fmt = QByteArray::fromStdString(format).toUpper();
                QImageWriter writer(temp, fmt);
                if (format == "jpg")
                    writer.setQuality(95);
                // TIFF is stored uncompressed unless asked: LZW, lossless.
                if (format == "tiff")
                    writer.setCompression(1);
                if (!writer.write(img)) {
                    done.message = "Could not write " + path + " as " + format + ": " +
                                   writer.errorString().toStdString();
                    return done;
                }
            }
        } else {
            // Vector output in points: one pixel per point.
            const int w = plan.w, h = plan.h;
            QRect box(0, 0, w, h);
            if (plan.tight)
                box = tightBox(drawImage(*view, w, h, 72.0, false, false, between(0, kDrawn / 2)),
                               72.0);
            if (plan.tight && !goOn(kDrawn / 2))
                return stopped();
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
                    renderInto(*view, &gen, w, h, box.topLeft(),
                               between(plan.tight ? kDrawn / 2 : 0, kDrawn));
                }
                QByteArray svg = buffer.data();
                if (!plan.tight)
                    setSvgPage(svg, plan.wExact, plan.hExact);
                // Written piece by piece; the file is opened once every placeholder was found.
                QFile file(temp);
                bool tried = false, opened = false, written = true;
                const auto open = [&] {
                    if (!std::exchange(tried, true))
                        opened = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
                };
                marks.spliceInto(svg, [&](const char *data, qsizetype size) {
                    open();
                    written = written && opened && file.write(data, size) == size;
                });
                open();
                if (!opened) {
                    done.message = notCreated(file);
                    return done;
                }
                if (!written || !file.flush()) {
                    done.message =
                        "Could not write " + path + ": " + file.errorString().toStdString();
                    return done;
                }
            } else {
                const QString pdf = format == "pdf" ? temp : temp + ".pdf";
                // Drawn into memory, spliced and sized there, and written once.
                const auto writePdf = [&] {
                    QBuffer buffer;
                    buffer.open(QIODevice::WriteOnly);
                    {
                        QPdfWriter writer(&buffer);
                        writer.setResolution(72);
                        writer.setPageSize(QPageSize(box.size(), QPageSize::Point));
                        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
                        writer.setCreator("Orvane");
                        // Qt's page is whole points tall and set from its bottom: the figure's
                        // top stands at the top of the page of its exact height
                        // (setExactMediaBox).
                        const double below =
                            plan.tight ? 0.0 : h - figure.get_size_inches().second * 72;
                        renderInto(*view, &writer, w, h, QPointF(box.topLeft()) - QPointF(0, below),
                                   between(plan.tight ? kDrawn / 2 : 0, kDrawn));
                    }
                    return buffer.data();
                };
                QByteArray text;
                {
                    PdfMarks marks(format == "pdf");
                    text = writePdf();
                    if (!marks.empty()) {
                        try {
                            text = marks.splice(text);
                        } catch (const parallel::Stopped &) {
                            throw; // a Cancel, not a file the splice could not read
                        } catch (const std::runtime_error &) {
                            // A page laid out other than the splice knows is written by Qt
                            // alone, lines and all: larger and slower, but whole.
                            text.clear();
                        }
                    }
                }
                if (text.isEmpty())
                    text = writePdf();
                const auto [inW, inH] = figure.get_size_inches();
                if (!plan.tight)
                    setExactMediaBox(text, QSizeF(inW * 72, inH * 72));
                QFile file(pdf);
                if (byWriter && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                    done.message = notCreated(file);
                    return done;
                }
                if ((!byWriter && !file.open(QIODevice::WriteOnly)) ||
                    file.write(text) != text.size() || !file.flush()) {
                    done.message =
                        "Could not write " + path + ": " + file.errorString().toStdString();
                    return done;
                }
                file.close();
                if (format == "eps") {
                    QProcess proc;
                    proc.start("pdftops", {"-eps", pdf, temp});
                    const bool ran = proc.waitForFinished(60000);
                    QFile::remove(pdf);
                    if (!ran || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
                        done.message = "Could not write " + path +
                                       ": pdftops (poppler-utils) failed: " +
                                       proc.readAllStandardError().toStdString();
                        return done;
                    }
                }
            }
        }
        if (!goOn(100))
            return stopped();
        out.commit();
        done.success = true;
        return done;
    } catch (const parallel::Stopped &) {
        return stopped();
    } catch (const std::exception &e) {
        // The file is named once: the temporary file's own failure names it again.
        std::string cause = e.what();
        const std::string beside = " beside " + path;
        if (const size_t at = cause.find(beside); at != std::string::npos)
            cause.erase(at, beside.size());
        done.message = "Could not write " + path + ": " + cause;
        return done;
    }
}

// A view made on the GUI thread for a caller on another, given back there when done.
class ViewFromGui {
public:
    ViewFromGui(const Figure &figure, const Plan &plan)
    {
        onGui([&] { m_view = makeView(borrow(figure), plan).release(); });
    }
    ~ViewFromGui()
    {
        try {
            onGui([this] { delete m_view; });
        } catch (const std::exception &e) {
            qCWarning(lcExport, "a figure view was left undeleted: %s", e.what());
        }
    }
    ViewFromGui(const ViewFromGui &) = delete;
    ViewFromGui &operator=(const ViewFromGui &) = delete;
    FigureView &operator*() const { return *m_view; }
    FigureView *get() const { return m_view; }

private:
    FigureView *m_view = nullptr;
};

// The exports started and not yet finished; the application waits for them as it ends, since
// their threads draw with its fonts. GUI thread.
std::set<QThread *> &runningExports()
{
    static std::set<QThread *> running;
    return running;
}

void waitForExports()
{
    for (QThread *t : runningExports())
        t->wait();
    runningExports().clear();
}

bool g_failThreads = false;

// Runs `work` on a thread of its own; `finish` runs on the GUI thread once it ended, with the
// view deleted there first, and with false (never before this returns) when no thread could be
// started, the work undone.
void startWorker(std::unique_ptr<FigureView> view, std::function<void()> work,
                 std::function<void(bool ran)> finish)
{
    static const bool registered = [] {
        qAddPostRoutine(waitForExports);
        return true;
    }();
    (void)registered;
    FigureView *v = view.release();
    QThread *thread = QThread::create([v, work = std::move(work)] {
        // Below the window's own drawing, which would otherwise wait for processors the
        // export holds; the thread ends with the export.
        parallel::becomeBackgroundThread();
        // work catches what it can report; anything else must not end the program.
        try {
            work();
        } catch (...) {
            qCWarning(lcExport, "a figure export ended by an unknown failure");
        }
        parallel::handOffSent(v);
    });
    const auto finishing = [v, finish = std::move(finish)](bool ran) {
        delete v;
        try {
            finish(ran);
        } catch (const std::exception &e) {
            qCWarning(lcExport, "after a figure export: %s", e.what());
        }
    };
    runningExports().insert(thread);
    QObject::connect(thread, &QThread::finished, thread, [thread, v, finishing] {
        parallel::handOffReceived(v);
        runningExports().erase(thread);
        thread->deleteLater();
        finishing(true);
    });
    if (!g_failThreads && parallel::startThread(thread))
        return;
    // No thread to be had (the system's limit): the export says so, after this returns.
    qCWarning(lcExport, "no thread could be started for a figure export");
    runningExports().erase(thread);
    delete thread;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [finishing] { finishing(false); }, Qt::QueuedConnection);
}

const char *const kNoThread = "no thread could be started to draw it (the system has none left)";

// Queues `call` to the GUI thread after this turn, unless `context` is gone by then.
void later(QObject *context, std::function<void()> call)
{
    if (!context)
        return;
    QMetaObject::invokeMethod(
        context,
        [call = std::move(call)] {
            try {
                call();
            } catch (const std::exception &e) {
                qCWarning(lcExport, "after a figure export: %s", e.what());
            }
        },
        Qt::QueuedConnection);
}

} // namespace

QImage renderFigure(const Figure &figure, double dpi, bool transparent, bool tight)
{
    return renderKept(figure, dpi, transparent, tight, {});
}

namespace {

QImage renderKept(const Figure &figure, double dpi, bool transparent, bool tight,
                  const std::function<bool(double)> &report)
{
    Plan plan;
    plan.dpi = dpi;
    plan.transparent = transparent;
    plan.w = pixelsOf(figure.get_size_inches().first, dpi);
    plan.h = pixelsOf(figure.get_size_inches().second, dpi);
    checkPixels(plan.w, plan.h, dpi);
    if (!onGuiThread()) {
        const ViewFromGui view(figure, plan);
        return drawImage(*view, plan.w, plan.h, dpi, transparent, tight, report);
    }
    std::unique_ptr<FigureView> own;
    FigureView &view = viewFor(figure, dpi, transparent, qint64(plan.w) * plan.h, own);
    view.resize(plan.w, plan.h);
    return drawImage(view, plan.w, plan.h, dpi, transparent, tight, report);
}

} // namespace

const std::vector<std::string> &savedFormats()
{
    static const std::vector<std::string> kinds{"bmp", "eps", "jpeg", "jpg", "pdf",
                                                "png", "svg", "tif",  "tiff"};
    return kinds;
}

ExportResult saveFigure(const Figure &figure, const std::string &path, const ExportOptions &opt)
{
    try {
        std::string error;
        const std::optional<Plan> plan = planFor(figure, path, opt, error);
        if (!plan)
            return {false, error, std::this_thread::get_id()};
        if (!onGuiThread()) {
            const ViewFromGui view(figure, *plan);
            return writeFigure(view.get(), figure, path, *plan);
        }
        if (plan->raster)
            return writeFigure(nullptr, figure, path, *plan);
        const std::unique_ptr<FigureView> view = makeView(borrow(figure), *plan);
        return writeFigure(view.get(), figure, path, *plan);
    } catch (const std::exception &e) {
        return {false, "Could not write " + path + ": " + e.what(), std::this_thread::get_id()};
    }
}

void startSaveFigure(const Figure &figure, const std::string &path, const ExportOptions &opt,
                     QObject *context, std::function<void(const ExportResult &)> done)
{
    std::shared_ptr<const Figure> snapshot;
    try {
        snapshot = figure.snapshot();
    } catch (const std::exception &e) {
        const std::string message = "Could not write " + path + ": " + e.what();
        later(context, [done, message] { done({false, message, {}}); });
        return;
    }
    startSaveFigure(std::move(snapshot), path, opt, context, std::move(done));
}

void startSaveFigure(std::shared_ptr<const Figure> snapshot, const std::string &path,
                     const ExportOptions &opt, QObject *context,
                     std::function<void(const ExportResult &)> done)
{
    std::unique_ptr<FigureView> view;
    std::optional<Plan> plan;
    try {
        std::string error;
        plan = planFor(*snapshot, path, opt, error);
        if (!plan) {
            later(context, [done, error] { done({false, error, {}}); });
            return;
        }
        view = makeView(snapshot, *plan);
    } catch (const std::exception &e) {
        const std::string message = "Could not write " + path + ": " + e.what();
        later(context, [done, message] { done({false, message, {}}); });
        return;
    }
    auto result = std::make_shared<ExportResult>();
    FigureView *v = view.get();
    QPointer<QObject> ctx(context);
    startWorker(
        std::move(view),
        [v, snapshot, path, plan = *plan, result] {
            *result = writeFigure(v, *snapshot, path, plan);
        },
        [ctx, done = std::move(done), result, path](bool ran) {
            if (!ran)
                result->message = "Could not write " + path + ": " + kNoThread;
            if (ctx)
                done(*result);
        });
}

void startRenderFigure(const Figure &figure, double dpi, bool transparent, QObject *context,
                       std::function<void(const QImage &, const ExportResult &)> done,
                       std::function<bool(int)> progress,
                       std::shared_ptr<const std::atomic<bool>> stop)
{
    const auto failed = [&](const std::string &cause) {
        const std::string message = "Could not render the figure at " +
                                    QString::number(dpi, 'g', 6).toStdString() + " dpi: " + cause;
        later(context, [done, message] { done(QImage(), {false, message, {}}); });
    };
    std::shared_ptr<const Figure> snapshot;
    std::unique_ptr<FigureView> view;
    Plan plan;
    try {
        plan.dpi = dpi;
        plan.transparent = transparent;
        plan.w = pixelsOf(figure.get_size_inches().first, dpi);
        plan.h = pixelsOf(figure.get_size_inches().second, dpi);
        checkPixels(plan.w, plan.h, dpi);
        snapshot = figure.snapshot();
        view = makeView(snapshot, plan);
    } catch (const std::exception &e) {
        failed(e.what());
        return;
    }
    struct Outcome {
        QImage image;
        ExportResult result;
    };
    auto outcome = std::make_shared<Outcome>();
    FigureView *v = view.get();
    QPointer<QObject> ctx(context);
    startWorker(
        std::move(view),
        [v, snapshot, plan, outcome, progress = std::move(progress), stop = std::move(stop)] {
            outcome->result.writer = std::this_thread::get_id();
            const auto stopped = [&] {
                outcome->result.cancelled = true;
                outcome->result.message = "The figure's image was cancelled";
            };
            try {
                const parallel::StopScope stoppable(stop.get());
                int told = -1;
                const auto goOn = [&](int percent) {
                    told = percent;
                    return stepAllowed({}, percent) && (!progress || progress(percent)) &&
                           !(stop && stop->load());
                };
                if (!goOn(0))
                    return stopped();
                QImage image =
                    drawImage(*v, plan.w, plan.h, plan.dpi, plan.transparent, false, [&](double f) {
                        const int percent = int(std::floor(f * 99));
                        return percent <= told || goOn(percent);
                    });
                if (!goOn(100))
                    return stopped();
                outcome->image = std::move(image);
                outcome->result.success = true;
            } catch (const parallel::Stopped &) {
                stopped();
            } catch (const std::exception &e) {
                outcome->result.message = "Could not render the figure at " +
                                          QString::number(plan.dpi, 'g', 6).toStdString() +
                                          " dpi: " + e.what();
            }
        },
        [ctx, done = std::move(done), outcome, dpi = plan.dpi](bool ran) {
            if (!ran)
                outcome->result.message = "Could not render the figure at " +
                                          QString::number(dpi, 'g', 6).toStdString() +
                                          " dpi: " + kNoThread;
            if (ctx)
                done(outcome->image, outcome->result);
        });
}

ExportResult saveFigureFromWorker(std::shared_ptr<const Figure> figure, const std::string &path,
                                  ExportOptions options, const std::atomic<bool> *stop)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return {false,
                "Could not write " + path +
                    ": a figure is drawn through the application, "
                    "and none runs",
                std::this_thread::get_id()};
    if (onGuiThread())
        throw std::logic_error("saving " + path + " waits for the GUI thread: not there");
    // Shared with the GUI thread's part, which may outlive a wait that gave up.
    struct Wait {
        std::mutex lock;
        std::condition_variable cv;
        std::optional<ExportResult> result;
        std::atomic<bool> abandoned{false};
    };
    auto wait = std::make_shared<Wait>();
    options.progress = [wait, own = std::move(options.progress)](int percent) {
        return !wait->abandoned.load() && (!own || own(percent));
    };
    if (!options.stop)
        options.stop = std::shared_ptr<const std::atomic<bool>>(wait, &wait->abandoned);
    const auto finish = [wait](const ExportResult &r) {
        std::lock_guard g(wait->lock);
        wait->result = r;
        wait->cv.notify_one();
    };
    parallel::postQueued(
        app,
        [app, figure = std::move(figure), path, options, finish] {
            try {
                startSaveFigure(figure, path, options, app, finish);
            } catch (const std::exception &e) {
                finish({false, "Could not write " + path + ": " + e.what(), {}});
            }
        },
        // The application went first: the waiter is told, not left waiting.
        [path, finish] {
            finish({false, "Could not write " + path + ": the program ended", {}});
        });
    std::unique_lock g(wait->lock);
    while (!wait->cv.wait_for(g, std::chrono::milliseconds(100),
                              [&] { return wait->result.has_value(); }))
        if (stop && stop->load()) {
            wait->abandoned = true;
            ExportResult r;
            r.cancelled = true;
            r.message = "The export of " + path + " was cancelled";
            return r;
        }
    return *wait->result;
}

int exportsRunning()
{
    return int(runningExports().size());
}

void setExportStepHookForTesting(std::function<bool(const std::string &, int)> hook)
{
    g_stepHook = std::move(hook);
}

void failExportThreadsForTesting(bool fail)
{
    g_failThreads = fail;
}

} // namespace orvane::plot
