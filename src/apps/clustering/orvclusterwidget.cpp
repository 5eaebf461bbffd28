/*
 * Runs the clustering dialog around three things: a combo box that picks the method, a tab widget
 * whose hidden tab bar follows that choice, and an embedded scatter figure that shows the labelled
 * points. Choosing a method only turns the page; the page's widgets are read when getclusterparm
 * is asked for a method by name, and it hands over to the reader for that page. Each reader builds
 * a fresh dictionary from the current widget values and keeps no state. An event filter on the
 * spin boxes explains their limits, and changeEvent retranslates the form without losing the
 * message of a run.
 */
#include "apps/clustering/orvclusterwidget.h"

#include "apps/visualization/orvfig/ploter/scatterlabelled.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include "ui_clusteringform.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QToolTip>

#include <functional>
#include <stdexcept>
#include <utility>

namespace orvane::gui {

namespace {

// A spin box refuses a typed digit that would pass its maximum without a word ("500" stays
// "50"): this says the limit where the digit was refused.
class RangeTeller : public QObject {
public:
    // The box is the filter's QObject parent, so the filter is deleted with it and m_box cannot
    // dangle while events still arrive.
    RangeTeller(QSpinBox *box, QString name) : QObject(box), m_box(box), m_name(std::move(name))
    {
        tellRange();
    }

    // Returns false on each path, so the box still gets the key and does its own refusing; the
    // filter only watches and shows the tip.
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The tip is set in code, so a language switch sets it again.
        if (event->type() == QEvent::LanguageChange)
            tellRange();
        if (event->type() != QEvent::KeyPress)
            return false;
        guarded(m_box, QT_TRANSLATE_NOOP("Barrier", "Clustering field"), [&] {
            // Keys reach the box, which hands them to its line edit.
            const auto *key = static_cast<QKeyEvent *>(event);
            const auto *edit = m_box->findChild<QLineEdit *>();
            if (!edit || key->text().isEmpty() || !key->text().front().isDigit())
                return;
            // Works out the text as it would read after the key. With "50" and the cursor at the
            // end, typing 0 gives "500", which is above a maximum of 99 and brings up the tip. A
            // selection is cut out first, because typing replaces it: "50" fully selected and a
            // typed 7 gives "7".
            QString next = edit->text();
            const int at =
                edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            if (edit->hasSelectedText())
                next.remove(at, edit->selectedText().size());
            next.insert(at, key->text());
            bool ok = false;
            // Text that is no whole number, for instance because the box shows a suffix, leaves ok
            // false and no tip appears.
            const qlonglong value = next.trimmed().toLongLong(&ok);
            if (ok && value > m_box->maximum())
                QToolTip::showText(m_box->mapToGlobal(QPoint(0, m_box->height())),
                                   QCoreApplication::translate("ClusterWidget", "%1: at most %2")
                                       .arg(m_name)
                                       .arg(m_box->maximum()),
                                   m_box);
        });
        return false;
    }

private:
    void tellRange()
    {
        m_box->setToolTip(QCoreApplication::translate("ClusterWidget", "%1: %2 to %3")
                              .arg(m_name)
                              .arg(m_box->minimum())
                              .arg(m_box->maximum()));
    }

    QSpinBox *m_box;
    QString m_name;
};

// The caption beside a field of the form's grids, else the field's own name.
QString captionOf(QSpinBox *box)
{
    // Looks through the grids under the box's parent for the one that holds the box; indexOf gives
    // -1 for the others. The caption is the label one column to the left in the same row, so a box
    // in column 0, or one beside something other than a QLabel, falls through to its object name.
    const QWidget *page = box->parentWidget();
    for (QGridLayout *grid : page ? page->findChildren<QGridLayout *>() : QList<QGridLayout *>()) {
        const int i = grid->indexOf(box);
        if (i < 0)
            continue;
        int row = 0, col = 0, rs = 0, cs = 0;
        grid->getItemPosition(i, &row, &col, &rs, &cs);
        if (QLayoutItem *item = col > 0 ? grid->itemAtPosition(row, col - 1) : nullptr)
            if (auto *label = qobject_cast<QLabel *>(item->widget()))
                return label->text();
    }
    // Cuts at the first underscore only: "kmeans_max_iter" gives "max_iter". Without an underscore
    // indexOf is -1, mid starts at 0 and the whole name is kept.
    const QString name = box->objectName();
    return name.mid(name.indexOf(QLatin1Char('_')) + 1);
}

} // namespace

ClusterWidget::ClusterWidget(QWidget *parent, ValueDict info_)
    : QDialog(parent), ui(std::make_unique<Ui::Clusteringform>()), info(std::move(info_))
{
    ui->setupUi(this);
    // Must be read straight after setupUi, while the label still holds the form's own idle text;
    // changeEvent compares against it later.
    m_idleText = ui->labelmsg->text();
    setWindowIcon(QIcon(QStringLiteral(":/blue/scatter_blue.svg")));
    resize(1024, 768);
    // Closing deletes the dialog, so it has to be created with new, and a pointer kept elsewhere
    // is dead after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    ui->tabWidget->tabBar()->setHidden(true);
    figwidget = new visualization::ScatterNlabel(this);
    figwidget->info = info;
    // Without a "figlabel" tag the title is the bare figure number; with a label "Fig" and number
    // 3 it reads "Fig3".
    const Value *label = figwidget->tag.find("figlabel");
    figwidget->setWindowTitle(QString::fromStdString((label ? label->str() : std::string()) +
                                                     std::to_string(figwidget->figureNumber())));
    ui->verticalLayout_5->addWidget(figwidget);
    // Connected after setupUi, so the items the form fills in do not turn pages. The index is used
    // as the page number unchanged, which ties the order of the combo box entries to the order of
    // the tabs.
    connectGuarded(ui->comboBox_model, &QComboBox::currentIndexChanged, this,
                   QT_TRANSLATE_NOOP("Barrier", "clustering method"),
                   [this](int index) { updateui(index); });
    for (QSpinBox *box : findChildren<QSpinBox *>())
        box->installEventFilter(new RangeTeller(box, captionOf(box)));
}

// Defaulted here and not in the header, because the unique_ptr needs the complete
// Ui::Clusteringform to delete it and the header only declares that class.
ClusterWidget::~ClusterWidget() = default;

void ClusterWidget::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Language"), [&] {
        // The message line tells the state of a run: kept as it is, but for the idle line.
        const QString message = ui->labelmsg->text();
        // Has to be decided before retranslateForm, which overwrites the label. When idle, the new
        // translation becomes the text to compare with at the next switch.
        const bool idle = message == m_idleText;
        retranslateForm(*ui, this);
        if (idle)
            m_idleText = ui->labelmsg->text();
        else
            ui->labelmsg->setText(message);
        retranslateCaptions(this);
    });
}

void ClusterWidget::updateui(int index)
{
    ui->tabWidget->setCurrentIndex(index);
}

void ClusterWidget::updateplot(const visualization::PlotInput &data)
{
    figwidget->clear();
    figwidget->_plot(data);
}

ValueDict ClusterWidget::getclusterparm(const std::string &method) const
{
    using Reader = ValueDict (ClusterWidget::*)() const;
    // Ties method names to readers. The comparison is exact and case-sensitive, so "kmeans" is
    // found and "KMeans" throws. A new method needs its reader and a row here.
    static const std::pair<const char *, Reader> readers[] = {
        {"kmeans", &ClusterWidget::kmeansparm},
        {"MiniBatchKMeans", &ClusterWidget::MiniBatchKMeansparm},
        {"DBSCAN", &ClusterWidget::DBSCANparm},
        {"HDBSCAN", &ClusterWidget::HDBSCANparm},
        {"GaussianMixture", &ClusterWidget::GaussianMixtureparm},
        {"BayesianGaussianMixture", &ClusterWidget::BayesianGaussianMixtureparm},
        {"OPTICS", &ClusterWidget::OPTICSparm},
        {"SpectralClustering", &ClusterWidget::SpectralClusteringparm},
        {"MeanShift", &ClusterWidget::MeanShiftparm},
    };
    for (const auto &[name, reader] : readers)
        if (method == name)
            return (this->*reader)();
    throw std::invalid_argument("the clustering window has no parameter reader '" + method +
                                "parm'");
}

namespace {
// The entry is passed on as it is shown, so the combo boxes must list the very words the engine
// expects.
Value text(const QComboBox *box)
{
    return Value(box->currentText().toStdString());
}
} // namespace

// The pages' n_init and batch_size fields are passed on too: a field shown for editing takes
// effect.
ValueDict ClusterWidget::kmeansparm() const
{
    return {{"n_clusters", ui->kmeans_ncluster->value()},
            {"init", text(ui->kmeans_init)},
            {"max_iter", ui->kmeans_max_iter->value()},
            {"algorithm", text(ui->kmeans_algm)},
            {"n_init", ui->kmeans_n_init->value()}};
}

ValueDict ClusterWidget::MiniBatchKMeansparm() const
{
    return {{"n_clusters", ui->MBK_ncluster->value()},
            {"init", text(ui->MBK_init)},
            {"max_iter", ui->MBK_max_iter->value()},
            {"batch_size", ui->MBK_batch_size->value()}};
}

ValueDict ClusterWidget::DBSCANparm() const
{
    return {{"eps", ui->DBSCAN_eps->value()},
            {"min_samples", ui->DBSCAN_min_samples->value()},
            {"algorithm", text(ui->DBSCAN_algm)}};
}

ValueDict ClusterWidget::HDBSCANparm() const
{
    return {{"min_cluster_size", ui->HDBSCAN_min_cluster_size->value()},
            {"min_samples", ui->HDBSCAN_min_samples->value()},
            {"algorithm", text(ui->HDBSCAN_algm)}};
}

ValueDict ClusterWidget::GaussianMixtureparm() const
{
    return {{"n_components", ui->GMM_n_components->value()},
            {"covariance_type", text(ui->GMM_covariance_type)},
            {"init_params", text(ui->GMM_init_params)},
            {"max_iter", ui->GMM_max_iter->value()}};
}

ValueDict ClusterWidget::BayesianGaussianMixtureparm() const
{
    return {{"n_components", ui->BGM_n_components->value()},
            {"covariance_type", text(ui->BGM_covariance_type)},
            {"init_params", text(ui->BGM_init_params)},
            {"max_iter", ui->BGM_max_iter->value()}};
}

ValueDict ClusterWidget::OPTICSparm() const
{
    return {{"min_samples", ui->OPTICS_min_samples->value()},
            {"cluster_method", text(ui->OPTICS_cluster_method)},
            {"xi", ui->OPTICS_xi->value()},
            {"eps", ui->OPTICS_eps->value()},
            {"min_cluster_size", ui->OPTICS_min_cluster_size->value()},
            {"algorithm", text(ui->OPTICS_algm)}};
}

ValueDict ClusterWidget::SpectralClusteringparm() const
{
    // The seed is passed with each run, so it is the number on the page that decides whether two
    // runs start alike.
    return {{"n_clusters", ui->SPEC_ncluster->value()},
            {"assign_labels", text(ui->SPEC_assign_labels)},
            {"random_state", ui->SPEC_random_state->value()}};
}

ValueDict ClusterWidget::MeanShiftparm() const
{
    const double bw = ui->MeanShift_bandwidth->value();
    // Both branches are spelled as Value because the conditional needs one common type: 0.5 is
    // passed as 0.5, while 0 becomes an empty Value.
    return {{"bandwidth", bw > 0 ? Value(bw) : Value()},
            {"max_iter", ui->MeanShift_max_iter->value()}};
}

} // namespace orvane::gui
