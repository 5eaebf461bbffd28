#pragma once

// The spectrum viewer's window base: the frame list, the region chooser, the image view with
// its live spectrum, and a tool bar. The spectrum view window (Spectraview) derives from it and
// supplies the extraction behind "Extract Spectrum".

#include "lib/plot/classicticks.h"
#include "lib/plot/roi.h"
#include "utils/orvbase/orvspe.h"
#include "widget/itemwindow.h"
#include "widget/orvspewidget/spectramodel.h"

#include <QMainWindow>
#include <QPointer>
#include <QWidget>
#include <qcustomplot.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidgetItem;
class QRadioButton;
class QSpinBox;
class QTimer;
class QVBoxLayout;

namespace Ui {
class Form;
class Spectraview;
} // namespace Ui

namespace orvane::plot {
class ImageItem;
class LevelHistogram;
} // namespace orvane::plot

namespace orvane::gui {

class DataStatusbar;
class TraceLine;

// The spectrum plot's bottom axis: ticks at column positions by the interactive plots' classic
// rule, each labelled with the wavelength the calibration gives for it.
class SpectrumAxis : public QCPAxisTicker {
public:
    // Labels print `func` of the position; without one they print the position itself.
    void setfunc(std::function<double(double)> func, std::vector<double> wavelength);
    std::function<double(double)> wavefunc;
    std::vector<double> wavelength;
    // The axis the ticker serves (its length in pixels sets the tick density).
    QPointer<QCPAxis> axis;
    double scale = 1;

    std::vector<plot::TickLevel> tickValues(double minVal, double maxVal, double size) const;
    std::vector<std::string> tickStrings(const std::vector<double> &values, double scale,
                                         double spacing) const;

protected:
    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                  QVector<double> &ticks, QVector<double> *subTicks,
                  QVector<QString> *tickLabels) override;
};

// A region whose handles may not be dragged off the image: `viewbound` is the image rectangle
// in view coordinates; `dim` the image size (rows, columns) the region was fitted to.
class BoundedRoi : public plot::Roi {
    Q_OBJECT
public:
    BoundedRoi(QCustomPlot *plot, QCPAxisRect *rect, QPointF pos, QSizeF size, double angle = 0);
    std::array<int64_t, 2> dim{0, 0};
    std::optional<QRectF> viewbound;
    // Whether a handle may move to `pos` (view coordinates): inside viewbound, edges included.
    // Without a viewbound every move is allowed.
    bool checkPointMove(int handle, QPointF pos) const;
};

// An upright rectangle with four corner handles, a move handle at the middle of its top edge
// and a scale handle at the middle of its bottom edge, named after the region.
class QuadROI : public BoundedRoi {
    Q_OBJECT
public:
    QuadROI(QCustomPlot *plot, QCPAxisRect *rect, QPointF pos, QSizeF size,
            std::optional<std::string> name = std::nullopt);
    std::optional<std::string> name;
    // Corner handles "h1" .. "h4" by their index.
    std::map<std::string, int> hdict;
    // 0 <= x <= dim[1] and 0 <= y <= dim[0].
    bool checkpos(QPointF pos) const;
};

// A band of `width` between the middles of its short edges, turned and stretched from either
// end, widened from the middle of its long edge.
class LineROI : public BoundedRoi {
    Q_OBJECT
public:
    LineROI(QCustomPlot *plot, QCPAxisRect *rect, QPointF pos1, QPointF pos2, double width,
            std::optional<std::string> name = std::nullopt);
};

// The column of region radio buttons; announces the checked region by name.
class ROICheckview : public QWidget {
    Q_OBJECT
public:
    explicit ROICheckview(QWidget *parent = nullptr);
    // One button per name, in order; the first is checked, which announces it.
    void setmodel(const std::vector<std::string> &roilist);
    std::optional<std::string> currentroi() const;
    void updateroi();

    QVBoxLayout *verticalLayout = nullptr;
    std::vector<std::pair<std::string, QRadioButton *>> checklist;

signals:
    void updatesignal(const QString &roi);
};

// The image of the shown region above its spectrum. Region queries work on the display array:
// the image transposed (first index along the columns), as the image item shows it.
class Imageview : public QWidget {
    Q_OBJECT
public:
    explicit Imageview(QWidget *parent = nullptr);
    ~Imageview() override;

    // The x values and the region block: one row per position across the region, one column
    // per x value.
    struct RegionData {
        std::vector<double> x;
        size_t rows = 0, cols = 0;
        std::vector<double> values; // rows x cols, row-major
    };

    void setimage(const OrvROI &data);
    void autoscale();
    // Moves the crosshair to the pointer at `scenePos` (pixels of the spectrum plot).
    void update_crosshair(QPointF scenePos);
    void changeroitype(const QString &type);
    void addroi(const std::string &roitype = "rectROI");
    void addrfROI();
    void updaterfroi();
    void updateroi();
    void updatePlot();
    // The reference region's spectrum over a display array (none: the image on show).
    std::vector<double> backgrounddata(const std::vector<double> *display = nullptr,
                                       const std::string &method = "mean") const;
    RegionData getroidata() const;
    // As getroidata, over another image of the same shape in display order.
    RegionData getArrayRegion(const std::vector<double> &display) const;
    // The line through the wavelengths of the first and the last column.
    std::function<double(double)> wavelengthfunc() const;

    // The image of a region in display order.
    static std::vector<double> displayArray(const OrvROI &roi);

    BoundedRoi *roi = nullptr;
    BoundedRoi *rfroi = nullptr;
    std::string roitype = "rectROI";
    QCustomPlot *imageplot = nullptr;
    plot::ImageItem *imgitem = nullptr;
    plot::LevelHistogram *histchart = nullptr;
    // The level histogram bound to imgitem. Our histogram widget is its own item, so this is
    // histchart itself.
    plot::LevelHistogram *histitem = nullptr;
    QCustomPlot *linechart = nullptr;
    QCPGraph *lineDataitem = nullptr;
    QSharedPointer<SpectrumAxis> linplotaxis;
    TraceLine *vertical_line = nullptr;
    TraceLine *horizontal_line = nullptr;
    QTimer *crosshair_update = nullptr;
    QWidget *toolwidget = nullptr;
    QVBoxLayout *vbox_toolwidget = nullptr;
    QRadioButton *rbt_rectroi = nullptr;
    QRadioButton *rbt_lineroi = nullptr;
    QCheckBox *cbt_rfroi = nullptr;
    QLabel *rfoffsetlabel = nullptr;
    QSpinBox *rfoffset = nullptr;
    // The region on show; none before the first setimage.
    std::optional<OrvROI> data;

    std::unique_ptr<Ui::Form> ui;

private:
    struct Selection {
        int c0 = 0, c1 = 0, r0 = 0, r1 = 0; // [c0, c1) columns, [r0, r1) rows
        // Line bands: samples along (n0) and across (n1) the band, cut to the columns.
        plot::Roi::ArrayRegion samples;
        int n = 0; // columns (x values) kept
    };
    Selection select(const BoundedRoi &r, const std::vector<double> &display) const;
    RegionData regionData(const std::vector<double> &display) const;
    void requireImage() const;
    void limitX(QCPAxis *axis, const QCPRange &range);
    // Rescales `plot` to its data while its ranging is automatic (or `force`d back on).
    void fitRange(QCustomPlot *plot, bool force = false);
    // Each plot ranges itself to its data until the user pans or zooms it (or the other
    // through their shared x); autoscale() turns it back on.
    bool m_autoImage = true, m_autoLine = true;
    int m_fitting = 0;             // our own range changes under way
    std::vector<double> m_image;   // row-major
    std::vector<double> m_display; // column-major (display order)
    std::vector<double> m_wavelength;
    std::vector<double> m_curveX, m_curveY;
    std::optional<std::pair<double, double>> m_xlimits;
    QPointF m_pointer;
};

class Spectrawindow : public QMainWindow, public ItemWindow {
    Q_OBJECT
    // The project renames an open item through this name.
    Q_PROPERTY(QString itemname READ itemname WRITE setItemname)
public:
    // `data` is accepted and not used: a record is bound with setmodel.
    explicit Spectrawindow(QWidget *parent = nullptr, OrvSpeDataPtr data = {});
    ~Spectrawindow() override;

    struct ActionRow {
        const char *objectName;
        const char *context;
        const char *caption;
        bool checkable;
        const char *slot;
        void (Spectrawindow::*method)();
        const char *icon; // null: none
        const char *shortcut;
    };
    static const std::vector<ActionRow> &actionTable();

    QString widgettype() const override;
    // The region placed on the image; null while there is none.
    plot::Roi *roi() const;

    void buildui() {}
    QToolBar *addnewtoolbar(const QString &obname, Qt::ToolBarArea area = Qt::TopToolBarArea);
    void setmodel(OrvSpeDataPtr datas);
    void updateplot();
    void buildtree();
    void updateframe(QListWidgetItem *item);
    void updateroi(const QString &roi);
    void createtoolbaraction();
    void setIcon(QAction *item, const QString &ico);
    QAction *action(const QString &objectName) const;

    // The extraction behind "Extract Spectrum", supplied by the spectrum view window.
    virtual void getroidata() = 0;
    void autoscale();
    void reset();
    // Frames are chosen in the list; there is no playback.
    void play() {}

    QString skinstyle;
    ValueDict tag;
    DataStatusbar *statusbar = nullptr;
    ROICheckview *roicheckview = nullptr;
    Imageview *imv = nullptr;
    std::vector<std::pair<QString, QAction *>> actioncontainer;
    // The record as bound; shares its images (the window writes none).
    OrvSpeDataPtr backupdata;
    std::unique_ptr<Spectramodel> model;

    // Form members.
    QListWidget *framelistview = nullptr;
    QVBoxLayout *verticalLayout_roiview = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QToolBar *toolBar = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<Ui::Spectraview> ui;
    QMetaObject::Connection m_frameConnection;
};

} // namespace orvane::gui
