#pragma once

// Small parameter dialogs of the sheet window: the query and eval expression, the
// least-squares column pair, the column renaming pattern. Each returns its parameters on OK
// and nothing on Cancel; none of them touches a sheet.

#include "lib/frame/frame.h"
#include "lib/value/value.h"

#include "widget/tablewidget/tabletool/helpdialog.h"

#include <QDialog>
#include <QIcon>

#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QCompleter;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace Ui {
class QueryDialog;
class Dialog_renamecolumns;
class Dialog_generate_table;
} // namespace Ui

namespace orvane::gui {

// The function menu's entries, which the window also seeds its completer with.
const QStringList &queryfunctions();

class Rowquerydailog : public HelpDialog {
    Q_OBJECT
public:
    Rowquerydailog(QWidget *parent = nullptr, QCompleter *linecompleter = nullptr,
                   const QString &title = {}, const QIcon &ico = {},
                   const QStringList &localvar = {});
    ~Rowquerydailog() override;

    void buildui();
    // Inserts the text of `action` at the cursor (over the selection).
    void addfunc(QAction *action);
    // The line as typed on OK; nothing on Cancel.
    std::optional<QString> getValue();
    // OK and Return ask it first: a reason (a syntax error) keeps the dialog open with the
    // text as typed, and the reason is shown. Unset: every text is taken.
    std::function<std::optional<QString>(const QString &)> check;

    std::unique_ptr<Ui::QueryDialog> ui;
    QStringList localvar;
    QMenu *funmenu = nullptr;
    QMenu *opmenu = nullptr;
    QMenu *varmenu = nullptr;

public slots:
    void accept() override;
};

class OLSdailog : public QDialog {
    Q_OBJECT
public:
    OLSdailog(QWidget *parent, const QStringList &columns);
    // "x" and "y": positions of the two choices in `columns`; nothing on Cancel.
    std::optional<ValueDict> getValue();
    ValueDict getparm() const;

    QVBoxLayout *vbox;
    QGridLayout *gridbox;
    QLabel *label;
    QComboBox *combox_x;
    QLabel *label2;
    QComboBox *combox_y;
    QDialogButtonBox *buttonBox;
};

class Renamecolumns : public QDialog {
    Q_OBJECT
public:
    explicit Renamecolumns(QWidget *parent = nullptr);
    ~Renamecolumns() override;
    // "index" ("number" or "letter"), "prefix", "suffix"; nothing on Cancel.
    std::optional<ValueDict> getValue();
    ValueDict getparm() const;

    std::unique_ptr<Ui::Dialog_renamecolumns> ui;
};

// What a new sheet holds: an empty block, a generated block, or an example table.
struct NewSheetChoice {
    std::string mode; // "empty", "generation", "buildin"
    int64_t cols = 0, rows = 0;
    std::shared_ptr<const frame::Frame> data; // generation and buildin
};

// The names of the continuous distributions offered (greyed out: no sampling here).
const QStringList &distributionnames();

class Datageneratorform : public QDialog {
    Q_OBJECT
public:
    explicit Datageneratorform(QWidget *parent = nullptr);
    ~Datageneratorform() override;

    void updateui(QAbstractButton *btn);
    // None when no source applies; a generated block with 0 columns is refused.
    std::optional<NewSheetChoice> getparm() const;
    std::optional<NewSheetChoice> getValue();

    std::unique_ptr<Ui::Dialog_generate_table> ui;
};

// Runs `dialog` modally; true when it was accepted.
bool runAccepted(QDialog &dialog);

} // namespace orvane::gui
