#include "apps/curveFitting/fittingwidget.h"

#include "apps/curveFitting/fittingwidget_p.h"
#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "lib/fit/minimizer.h"
#include "lib/plot/color.h"
#include "lib/plot/figure.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include "ui_fittingform.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace orvane::curveFitting {

const std::vector<std::string> &listmethods()
{
    // lmfit's methods but powell, which the window has never offered.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const std::string &m : fit::methodNames())
            if (m != "powell")
                out.push_back(m);
        return out;
    }();
    return names;
}

// ---- MathTextLabel ----

MathTextLabel::MathTextLabel(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

void MathTextLabel::settext(const QString &mathText)
{
    // The application's default font size, not the widget's own.
    QFont font;
    font.setPointSizeF(QFont().pointSizeF());
    // Every fit rebuilds its model; the same formula is not typeset again.
    if (m_text && mathText == m_source && font == m_font)
        return;
    plot::MathText typeset(mathText.toStdString(), font, this);
    m_text.emplace(std::move(typeset));
    m_source = mathText;
    m_font = font;
    const QSizeF extent = m_text->size();
    setFixedSize(int(std::ceil(extent.width())), int(std::ceil(extent.height())));
    update();
}

void MathTextLabel::paintEvent(QPaintEvent *)
{
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Formula"), [&] {
        // On the window's own background in the window's text colour: a theme's style sheet
        // sets those two and leaves the palette's base white, also in the dark theme.
        if (!m_text)
            return;
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        m_text->paint(p, {0, 0});
    });
}

// ---- FitCanvas ----

FitCanvas::FitCanvas(std::shared_ptr<plot::Figure> figure, QWidget *parent)
    : visualization::FigureCanvas(std::move(figure), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(200, 150);
}

void FitCanvas::resizeEvent(QResizeEvent *event)
{
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure resize"), [&] {
        // The figure follows the widget, as matplotlib's Qt canvas does.
        const double dpi = figure().get_dpi();
        const QSize s = event->size();
        if (s.width() > 0 && s.height() > 0)
            figure().set_size_inches(s.width() / dpi, s.height() / dpi);
        // Drawn once by the deferred redraw, at the new size.
        setViewport(rect());
        draw_idle();
    });
}

// ---- Fittingwidget ----

namespace {

const char *const kStartFormula = "f(x; A, \\mu, \\sigma) = \\frac{A}{\\sigma\\sqrt{2\\pi}} "
                                  "e^{[{-{(x-\\mu)^2}/{{2\\sigma}^2}}]}";

QAction *toolAction(visualization::FigToolbar *bar, const char *name, const char *text,
                    const char *icon, bool checkable)
{
    auto *a = bar->addAction(QIcon(QStringLiteral(":/blue/%1_blue.svg").arg(icon)), QString());
    a->setObjectName(QString::fromLatin1(name));
    gui::setCaption(a, "Fittingwidget", text);
    a->setCheckable(checkable);
    bar->_actions[a->objectName()] = a;
    return a;
}

} // namespace

Fittingwidget::Fittingwidget(QWidget *parent) : QDialog(parent), ui(new Ui::Fittingform)
{
    ui->setupUi(this);
    m_idleText = ui->labelmsg->text();
    m_fitText = ui->pbt_fit->text();
    setWindowIcon(QIcon(QStringLiteral(":/blue/func_blue.svg")));
    resize(1024, 768);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    ui->pbt_apply->setEnabled(false);
    ui->checkBox->setChecked(true);
    ui->tabWidget->tabBar()->hide();

    buttonGroup = new QButtonGroup(this);
    buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    buttonGroup->addButton(ui->pbt1, 0);
    buttonGroup->addButton(ui->pbt2, 1);
    buttonGroup->addButton(ui->pbt3, 2);
    buttonGroup->setExclusive(true);
    gui::connectGuarded(buttonGroup, &QButtonGroup::buttonClicked, this, tr("Model kind"),
                        [this](QAbstractButton *b) { changefitmodel(b); });
    ui->pbt1->setChecked(true);
    modeltype = QStringLiteral("buildinmodel");

    figure = std::make_shared<plot::Figure>();
    figure->set_facecolor(plot::toRgba("#ecf0f1"));
    figure->subplots_adjust(0.08, {}, 0.95, 0.98);
    ax = figure->add_subplot(1, 1, 1);
    canvas = new FitCanvas(figure, ui->widget_3);
    toolbar = new visualization::FigToolbar(canvas, this);
    connect(toolAction(toolbar, "actionhome", "Home", "fighome", false), &QAction::triggered, this,
            [this] { gui::guarded(this, tr("Home"), [&] { toolbar->home(); }); });
    connect(toolAction(toolbar, "actionpan", "Pan", "figpan", true), &QAction::triggered, this,
            [this] { gui::guarded(this, tr("Pan"), [&] { toolbar->pan(); }); });
    connect(toolAction(toolbar, "actionzoom", "Zoom", "figzoom", true), &QAction::triggered, this,
            [this] { gui::guarded(this, tr("Zoom"), [&] { toolbar->zoom(); }); });
    connect(toolAction(toolbar, "actionsave", "Save", "save-as", false), &QAction::triggered, this,
            [this] { gui::guarded(this, tr("Save"), [&] { toolbar->save_figure(); }); });
    ui->verticalLayout_6->addWidget(toolbar);
    ui->verticalLayout_6->addWidget(canvas);

    mathText = new MathTextLabel();
    mathText->settext(QString::fromLatin1(kStartFormula));
    ui->formLayout->setWidget(2, QFormLayout::FieldRole, mathText);

    canvas->setContextMenuPolicy(Qt::CustomContextMenu);
    gui::connectGuarded(canvas, &QWidget::customContextMenuRequested, this, tr("Figure menu"),
                        [this](const QPoint &pos) { figcustomMenu(pos); });

    for (const std::string &m : listmethods())
        ui->comboBox_methods->addItem(QString::fromStdString(m));
    ui->comboBox_methods->setCurrentIndex(1);
}

Fittingwidget::~Fittingwidget() = default;

void Fittingwidget::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Language"), [&] {
        // The message line and the fit button tell the state of a fit: a fit's own message
        // stays as it is, the form's idle texts follow the language.
        const QString message = ui->labelmsg->text(), fit = ui->pbt_fit->text();
        const bool idle = message == m_idleText, fitIdle = fit == m_fitText;
        gui::retranslateForm(*ui, this);
        if (!idle)
            ui->labelmsg->setText(message);
        if (!fitIdle)
            ui->pbt_fit->setText(fit);
        m_idleText = QCoreApplication::translate("Fittingform", "idle...");
        m_fitText = QCoreApplication::translate("Fittingform", "Fit");
        gui::retranslateCaptions(this);
    });
}

void Fittingwidget::changefitmodel(QAbstractButton *button)
{
    const int id = buttonGroup->id(button);
    ui->tabWidget->setCurrentIndex(id);
    if (id == 0) {
        modeltype = QStringLiteral("buildinmodel");
    } else if (id == 1) {
        modeltype = QStringLiteral("multimodel");
    } else {
        modeltype = QStringLiteral("customedmodel");
        ui->checkBox->setChecked(false);
    }
    emit modeltypeChanged(modeltype);
}

void Fittingwidget::copytoAi()
{
    // Drawn on a worker from the figure as it is now, as the figure windows copy theirs.
    figure->execute_layout();
    visualization::copySvgInBackground(this, *figure);
}

void Fittingwidget::copyasbitmap()
{
    figure->execute_layout();
    visualization::copyImageInBackground(this, *figure, 600);
}

void Fittingwidget::closeEvent(QCloseEvent *event)
{
    // A copy still being drawn stops where it is: the clipboard stays as it was.
    gui::guarded(this, tr("Close"), [&] { visualization::cancelExports(this); });
    QDialog::closeEvent(event);
}

QMenu *Fittingwidget::buildFigureMenu()
{
    // The previous menu may still be running one of its actions: let the event loop drop it.
    if (figmenu)
        figmenu->deleteLater();
    figmenu = new QMenu(canvas);
    menucopytToAI = figmenu->addAction(QString());
    menucopytTofig = figmenu->addAction(QString());
    menucopyParm = figmenu->addAction(QString());
    // Named as a figure window's, so that a copy being drawn holds them.
    menucopytToAI->setObjectName(QStringLiteral("actioncopytoAi"));
    menucopytTofig->setObjectName(QStringLiteral("actioncopyasbitmap"));
    const bool free = !visualization::exportsRunning(this);
    menucopytToAI->setEnabled(free);
    menucopytTofig->setEnabled(free);
    gui::setCaption(menucopytToAI, "Fittingwidget", "Copy To Ai");
    gui::setCaption(menucopytTofig, "Fittingwidget", "Copy as Bitmap");
    gui::setCaption(menucopyParm, "Fittingwidget", "Copy fit result parm");
    gui::connectGuarded(menucopytToAI, &QAction::triggered, this, tr("Copy To Ai"),
                        [this] { copytoAi(); });
    gui::connectGuarded(menucopytTofig, &QAction::triggered, this, tr("Copy as Bitmap"),
                        [this] { copyasbitmap(); });
    gui::connectGuarded(menucopyParm, &QAction::triggered, this, tr("Copy fit result parm"),
                        [this] { copyresulttoclipboard(); });
    return figmenu;
}

void Fittingwidget::figcustomMenu(const QPoint &)
{
    buildFigureMenu()->popup(QCursor::pos());
}

} // namespace orvane::curveFitting
