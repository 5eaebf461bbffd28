#pragma once

#include "lib/value/value.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class FiguresaveForm;
}

namespace orvane::visualization {

// "Figure Save": folder, file name, format, dpi and transparency of a figure image. The answer
// goes out through saveSignal(ok, {"fname", "dpi", "transparent"}) on OK (true) and Cancel
// (false); the dialog then closes itself, unless the receiver of an OK calls refuse() (its
// save failed: another folder can be chosen). It writes nothing: the receiver saves.
class Figuresave : public QDialog {
    Q_OBJECT
public:
    explicit Figuresave(QWidget *parent = nullptr);
    ~Figuresave() override;

    // The formats the plot layer writes, (extension, description), sorted by extension.
    static const std::vector<std::pair<QString, QString>> &filetypes();

    // Presets the file name and the folder and checks "Transparent"; `filters` is not used.
    // The folder also becomes the one a name is saved into while the folder field is empty.
    void init(const QString &filename, const QString &path, const QString &filters = {});
    // Slot of "...": a folder from the chooser; a cancelled chooser clears the field.
    void getpath();
    // The chosen format's extension with its dot.
    QString getfigformat() const;
    // {"fname", "dpi", "transparent"}. "fname" is the folder (or, while that field is empty,
    // the figure's folder), the file name and the chosen extension, which is not added again
    // when the name already ends with it; "" when folder and name are both empty.
    ValueDict getsaveparm() const;
    // OK: a folder typed into the path field must be the whole path of an existing folder,
    // else the dialog says so and stays open without answering.
    void acceptnew();
    void rejectnew();
    // Called by a receiver of saveSignal(true, ...): the dialog stays open with its fields.
    void refuse() { m_refused = true; }

    // The extension of each format row, index for index with the items of `figformat`.
    QStringList format;
    // The last folder the chooser gave.
    QString folder;
    // Where a bare file name goes: the figure's folder, given by init.
    QString figureFolder;

    std::unique_ptr<Ui::FiguresaveForm> ui;

signals:
    void saveSignal(bool ok, const orvane::ValueDict &parm);

private:
    bool m_refused = false;
};

} // namespace orvane::visualization
