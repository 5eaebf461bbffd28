#pragma once

#include <QDialog>
#include <QProgressBar>
#include <QVBoxLayout>

namespace orvane::gui {

// A fixed 300 x 50 dialog with one progress bar; the value 100 closes it.
class Dialogprogress : public QDialog {
    Q_OBJECT
public:
    explicit Dialogprogress(QWidget *parent);
    void updateprogress(int index);

    QVBoxLayout *verticalLayout = nullptr;
    QProgressBar *progressBar = nullptr;
};

} // namespace orvane::gui
