#pragma once

#include "lib/plot/mathtext.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QMenu;

namespace Ui {
class Fittingform;
}

namespace orvane::plot {
class Artist;
class Axes;
class Figure;
} // namespace orvane::plot

namespace orvane::visualization {
class FigToolbar;
} // namespace orvane::visualization

namespace orvane::curveFitting {

class FitCanvas;

// The 22 minimiser names offered by the fitting window, lmfit's spelling, in list order.
const std::vector<std::string> &listmethods();

// One formula typeset by the plot layer's math text, in the window's text colour, sized
// exactly to the formula.
class MathTextLabel : public QWidget {
    Q_OBJECT
public:
    explicit MathTextLabel(QWidget *parent = nullptr);

    // Shows `mathText` (no "$" delimiters) in the application's default font size and fixes
    // the widget to its extent. Throws std::invalid_argument for text the typesetter refuses,
    // leaving the previous formula shown.
    void settext(const QString &mathText);
    QString text() const { return m_source; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<plot::MathText> m_text;
    QString m_source;
    QFont m_font;
};

// The base of the curve-fitting window: the form, the preview figure with its tool bar, the
// formula label, the model-kind buttons, the minimiser list and the plot's copy menu.
class Fittingwidget : public QDialog {
    Q_OBJECT
public:
    explicit Fittingwidget(QWidget *parent = nullptr);
    ~Fittingwidget() override;

    Ui::Fittingform *form() const { return ui.get(); }

    // The model kind chosen by the buttons: "buildinmodel", "multimodel" or "customedmodel".
    QString modeltype = QStringLiteral("buildinmodel");

    // Kind switch of the button group: shows the page of the button's id.
    void changefitmodel(QAbstractButton *button);
    // The figure onto the clipboard as SVG text and as a 600-dpi image, each drawn on a worker
    // (copySvgInBackground, copyImageInBackground).
    void copytoAi();
    void copyasbitmap();
    // Builds the plot's context menu ("Copy To Ai", "Copy as Bitmap", "Copy fit result parm").
    QMenu *buildFigureMenu();
    void figcustomMenu(const QPoint &pos);

    // The action of "Copy fit result parm".
    virtual void copyresulttoclipboard() = 0;

    QButtonGroup *buttonGroup = nullptr;
    std::shared_ptr<plot::Figure> figure;
    FitCanvas *canvas = nullptr;
    visualization::FigToolbar *toolbar = nullptr;
    plot::Axes *ax = nullptr;
    MathTextLabel *mathText = nullptr;
    QMenu *figmenu = nullptr;
    QAction *menucopytToAI = nullptr;
    QAction *menucopytTofig = nullptr;
    QAction *menucopyParm = nullptr;

signals:
    // The model kind changed through the buttons.
    void modeltypeChanged(const QString &modeltype);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    std::unique_ptr<Ui::Fittingform> ui;

private:
    // The form's idle message and fit caption in the language shown.
    QString m_idleText = QStringLiteral("idle..."), m_fitText = QStringLiteral("Fit");
};

} // namespace orvane::curveFitting
