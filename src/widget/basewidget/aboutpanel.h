#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DialogAbout;
}

namespace orvane::gui {

// The About dialog: the About form with the program's version, the compiler that built it and
// the versions of the libraries it is built on; not modal, it closes when the pointer leaves.
class AboutWidget : public QDialog {
    Q_OBJECT
public:
    AboutWidget(const QString &version, QWidget *parent);
    ~AboutWidget() override;

    // The runtime's version text up to its first " |" (the whole text when there is none).
    static QString runtimeVersion(const QString &full);

    std::unique_ptr<Ui::DialogAbout> ui;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace orvane::gui
