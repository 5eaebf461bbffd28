#pragma once

#include "fileio/dataloader.h"
#include "fileio/textimport.h"
#include "lib/frame/frame.h"

#include <QDialog>

class QComboBox;
class QLabel;

#include <memory>
#include <optional>
#include <string>

namespace Ui {
class Form_imwia;
}

namespace orvane::fileio {

// The delimited-text import wizard: the raw text on its first page with the separator, skip,
// header, comment and transpose options, a preview of the parsed table on the second; OK
// returns the table. Reading uses readDelimitedText, so what the preview shows is what the
// import gets.
class ImportWizard : public QDialog {
    Q_OBJECT
public:
    ImportWizard(QWidget *parent, const QString &filepath);
    ~ImportWizard() override;

    // Runs the wizard modally: the table on OK, nothing on Cancel.
    std::optional<frame::Frame> getValue();

    // Options as the page shows them; throws std::invalid_argument naming a field that does
    // not hold a whole number.
    TextImportOptions options() const;
    // Parses with the current options and shows the preview page; false (with the reason
    // shown on the page) when the text does not parse. The table shown is kept while the
    // options stay as they read it.
    bool preview();
    // How many times the text was parsed into a table.
    int tablesRead() const { return m_tablesRead; }
    const std::optional<frame::Frame> &table() const { return m_table; }
    QString lastError() const { return m_error; }

    Ui::Form_imwia *form() const { return m_ui.get(); }
    // The text's encoding: UTF-8 unless the file's head is not, then the first that reads it,
    // with a note; the user can choose another.
    QComboBox *encodingBox() const { return m_encoding; }
    QLabel *encodingNote() const { return m_encodingNote; }

private slots:
    void on_pbt_next_clicked();
    void on_pbt_pre_clicked();
    void on_pbtOK_clicked();
    void on_pbtCancel_clicked();

private:
    class PreviewModel;
    void loadText();
    void showRawText();
    // On the preview's worker, while the wizard waits disabled.
    void readWholeText();

    std::unique_ptr<Ui::Form_imwia> m_ui;
    QString m_path;
    std::string m_text;
    QByteArray m_head;
    QComboBox *m_encoding = nullptr;
    QLabel *m_encodingNote = nullptr;
    bool m_textRead = false;
    std::optional<frame::Frame> m_table;
    std::optional<TextImportOptions> m_tableOptions; // the options m_table was read with
    int m_tablesRead = 0;
    PreviewModel *m_model = nullptr;
    QString m_error;
    bool m_parsing = false;
};

// The table importer's question for text files: this wizard over the importing window.
DataImport::Wizard importWizard();

} // namespace orvane::fileio
