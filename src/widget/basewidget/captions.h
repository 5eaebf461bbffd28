#pragma once

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QObject;
class QTabWidget;
class QWidget;

namespace orvane::gui {

// Captions set in code remember their context and source text, so that a language switch
// can set them again in the new language; forms do the same through their retranslateUi.
// Each setter shows the caption translated at once.
void setCaption(QAction *action, const char *context, const char *source); // text and tip
void setCaption(QMenu *menu, const char *context, const char *source);     // title
void setCaption(QAbstractButton *button, const char *context, const char *source);
void setCaption(QLabel *label, const char *context, const char *source);
// The tab of `page` in `tabs`; the caption goes with the page if the tab moves.
void setTabCaption(QTabWidget *tabs, QWidget *page, const char *context, const char *source);
void setTitleCaption(QWidget *window, const char *context, const char *source);

// Sets every remembered caption of `root` and of the objects under it again.
void retranslateCaptions(QObject *root);

// Runs a form's retranslateUi on `window` and keeps the title the window gave itself (an
// item's name), unless that title is a remembered caption.
template <class Form, class Window> void retranslateForm(Form &form, Window *window);

namespace detail {
bool hasTitleCaption(const QWidget *window);
}

} // namespace orvane::gui

#include <QString>
#include <QWidget>

template <class Form, class Window> void orvane::gui::retranslateForm(Form &form, Window *window)
{
    const QString title = window->windowTitle();
    form.retranslateUi(window);
    if (detail::hasTitleCaption(window))
        retranslateCaptions(window);
    else
        window->setWindowTitle(title);
}
