#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class WaitForm;
}

namespace orvane {

// A small non-modal OK/Cancel dialog showing one line of text. It reports the answer once
// through applysignal (true for OK, false for Cancel, Escape or the close button) before it
// closes, and deletes itself when closed.
class WaitDialog : public QDialog {
    Q_OBJECT
public:
    explicit WaitDialog(const QString &text, QWidget *parent = nullptr);
    // The text made anew in the language shown: a notice open across a switch follows it.
    explicit WaitDialog(std::function<QString()> text, QWidget *parent = nullptr);
    ~WaitDialog() override;

    // The line of text (the form's "label"; shown shortened in the middle where it would pass
    // the dialog's maximum width).
    QString text() const;
    void setText(const QString &text);

public slots:
    void accept() override;
    void reject() override;

signals:
    void applysignal(bool apply);

protected:
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<Ui::WaitForm> m_ui;
    QString m_text;
    std::function<QString()> m_textOf;
    QString m_formTitle; // the form's own title, in the language it was set in
    bool m_answered = false;
};

} // namespace orvane
