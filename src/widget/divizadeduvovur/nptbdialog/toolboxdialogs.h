#pragma once

// The toolbox's parameter dialogs: where the result table and the raw samples go, the event
// query, and the four time-frequency analyses. Each returns its choices as a dictionary on OK
// and nothing on Cancel; none of them touches the signal model.

#include "lib/value/value.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"

#include <QDialog>
#include <QIcon>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QCompleter;
class QLineEdit;
class QStandardItemModel;
class QToolButton;

namespace Ui {
class DialogExportTB;
class DialogExportRawdata;
class PsdpropsForm;
class DialogSTFT;
class Dialog_Superlets;
class Dialogrcplot;
} // namespace Ui

namespace orvane::nptbdialog {

// The extension of a path's last component, dot included ("" when it has none or only
// leading dots): "/a.b/result" gives "", "/x/.csv" gives "".
QString pathSuffix(const QString &path);

// "Export Result Table": the workspace or a file, and the file's path.
class ExportTableDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportTableDialog(QWidget *parent = nullptr, const QString &defaultsPath = {});
    ~ExportTableDialog() override;

    // "target" ("app" or "file"), "path", "suffix"; nothing on Cancel.
    std::optional<ValueDict> getValue();
    ValueDict getparm() const;
    // Empty when OK may close the dialog, else why not.
    QString problem() const;
    void getpath();

    // The file types the table writer handles.
    static const QStringList &suffixes();

    std::unique_ptr<Ui::DialogExportTB> ui;
    QString defaultsPath;

public slots:
    void accept() override;
};

// "Export Rawdata": the columns, one or several files, which signals, folder, name and type.
class ExportRawdataDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportRawdataDialog(QWidget *parent = nullptr, const QString &defaultsPath = {});
    ~ExportRawdataDialog() override;

    // "datasource", "savetype", "folder", "filename", "sel", "suffix"; nothing on Cancel.
    std::optional<ValueDict> getValue();
    ValueDict getparm() const;
    QString problem() const;
    void changetype();
    void changestate();
    void getpath();

    std::unique_ptr<Ui::DialogExportRawdata> ui;
    QString defaultsPath;

public slots:
    void accept() override;
};

// The spreadsheet's query dialog over the event table: the completer offers the function
// names, the "local var" menu the event table's columns.
class Rowquerydailog : public gui::Rowquerydailog {
    Q_OBJECT
public:
    explicit Rowquerydailog(QWidget *parent = nullptr, const QString &title = {},
                            const QIcon &ico = {});

    static const QStringList &eventColumns();

    QStandardItemModel *compModel = nullptr;
    QCompleter *linecompleter = nullptr;
};

// The frame the four time-frequency dialogs share: which signals ("input"), which outputs
// ("tofigure", "tofile"), where ("folder", "suffix"), and the analysis options under one
// nested key. OK is refused, with a message naming the field, while a number cannot be used.
class TimeFrequencyDialog : public QDialog {
    Q_OBJECT
public:
    ~TimeFrequencyDialog() override;

    std::optional<ValueDict> getValue();
    // Reads the widgets; throws std::invalid_argument naming a field that holds no integer.
    ValueDict getparm() const;
    QString problem() const;
    void getpath();
    void updatestate();

    // The reference page What's-This opens, and how it is opened (replaceable by a test).
    static QUrl helpUrl();
    static void setHelpOpener(std::function<void(const QUrl &)> opener);

public slots:
    void accept() override;

protected:
    TimeFrequencyDialog(QWidget *parent, const char *title, const char *nestedKey);
    // Wires the shared widgets; called by each dialog once its form is built.
    void bindShared(QComboBox *input, QCheckBox *figure, QCheckBox *data, QLineEdit *folder,
                    QToolButton *browse, QComboBox *suffix, const QString &defaultsPath);
    virtual ValueDict options() const = 0;
    virtual QString optionsProblem() const = 0;
    bool event(QEvent *event) override;

    QComboBox *m_input = nullptr;
    QCheckBox *m_figure = nullptr;
    QCheckBox *m_data = nullptr;
    QLineEdit *m_folder = nullptr;
    QComboBox *m_suffix = nullptr;
    const char *m_title;
    const char *m_key;
};

// The window names offered: those that need no parameter, "hann" current.
void fillWindows(QComboBox *box);

class PsdpropsEditerDialog : public TimeFrequencyDialog {
    Q_OBJECT
public:
    explicit PsdpropsEditerDialog(QWidget *parent = nullptr, const QString &defaultsPath = {});
    ~PsdpropsEditerDialog() override;
    std::unique_ptr<Ui::PsdpropsForm> ui;

protected:
    ValueDict options() const override;
    QString optionsProblem() const override;
};

class STFTparmEditerDialog : public TimeFrequencyDialog {
    Q_OBJECT
public:
    explicit STFTparmEditerDialog(QWidget *parent = nullptr, const QString &defaultsPath = {});
    ~STFTparmEditerDialog() override;
    std::unique_ptr<Ui::DialogSTFT> ui;

protected:
    ValueDict options() const override;
    QString optionsProblem() const override;
};

class SuperletsparmEditerDialog : public TimeFrequencyDialog {
    Q_OBJECT
public:
    explicit SuperletsparmEditerDialog(QWidget *parent = nullptr, const QString &defaultsPath = {});
    ~SuperletsparmEditerDialog() override;
    std::unique_ptr<Ui::Dialog_Superlets> ui;

protected:
    ValueDict options() const override;
    QString optionsProblem() const override;
};

class RCplotparmEditerDialog : public TimeFrequencyDialog {
    Q_OBJECT
public:
    explicit RCplotparmEditerDialog(QWidget *parent = nullptr, const QString &defaultsPath = {});
    ~RCplotparmEditerDialog() override;
    std::unique_ptr<Ui::Dialogrcplot> ui;

protected:
    ValueDict options() const override;
    QString optionsProblem() const override;
};

} // namespace orvane::nptbdialog
