#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QWidget;

namespace orvane::gui {

// A form's second pass on a language switch (its retranslateUi) sets every text the form
// holds, and so puts the form's own texts back over what the code set since setupUi: a label
// that names an item, a field's value, the items a choice box was filled with in code, a tree
// column the form has and the code hid. FormTexts notes the form's texts as setupUi left them
// and runs the pass on each language change of `root`: the texts still the form's follow the
// language, everything else stays as it was, and the captions remembered in code
// (setCaption) are set again.
class FormTexts : public QObject {
public:
    // Right after setupUi: notes the texts of `root` and of the widgets under it; `pass` is
    // the form's retranslateUi. Owned by `root`.
    FormTexts(QWidget *root, std::function<void()> pass);
    ~FormTexts() override;

    // The form's pass with the code's texts kept; also run on each language change.
    void retranslate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Text;
    struct Choices;
    void noteChoices(QComboBox *box);

    QWidget *m_root;
    std::function<void()> m_pass;
    std::vector<Text> m_texts;
    std::vector<Choices> m_choices;
    bool m_inPass = false;
};

// FormTexts for `form` on `root`: one line after `form.setupUi(root)`.
template <class Form, class Root> FormTexts *followLanguage(Root *root, Form &form)
{
    return new FormTexts(root, [root, &form] { form.retranslateUi(root); });
}

} // namespace orvane::gui
