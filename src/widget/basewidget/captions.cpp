/*
 * Keeps the translation context and source text of captions as dynamic properties on the objects
 * that show them, and sets the texts again from there when the language changes. The setters store
 * through remember and then show the translation; retranslateCaptions runs apply over a whole
 * object tree. Nothing is held outside the objects, so a caption goes when its object does.
 */
#include "widget/basewidget/captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace orvane::gui {
namespace {

const char *const kContext = "orvaneCaptionContext";
const char *const kSource = "orvaneCaptionSource";
// Titles have keys of their own, so one widget can carry a window title and a tab caption side by
// side.
const char *const kTitleContext = "orvaneTitleContext";
const char *const kTitleSource = "orvaneTitleSource";

void remember(QObject *o, const char *context, const char *source, const char *ctxKey = kContext,
              const char *srcKey = kSource)
{
    // QByteArray copies the characters, so the caller's strings need not outlive the call.
    o->setProperty(ctxKey, QByteArray(context));
    o->setProperty(srcKey, QByteArray(source));
}

QString translated(const QObject *o, const char *ctxKey = kContext, const char *srcKey = kSource)
{
    return QCoreApplication::translate(o->property(ctxKey).toByteArray().constData(),
                                       o->property(srcKey).toByteArray().constData());
}

void apply(QObject *o)
{
    if (o->property(kTitleSource).isValid())
        if (auto *w = qobject_cast<QWidget *>(o))
            w->setWindowTitle(translated(o, kTitleContext, kTitleSource));
    if (!o->property(kSource).isValid())
        return;
    const QString text = translated(o);
    // Menus, buttons and labels are widgets too, so the plain QWidget case, a tab page, has to
    // come last.
    if (auto *a = qobject_cast<QAction *>(o)) {
        // A menu's own action follows its menu's title.
        if (!a->menu()) {
            a->setText(text);
            a->setToolTip(text);
        }
    } else if (auto *m = qobject_cast<QMenu *>(o)) {
        m->setTitle(text);
    } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
        b->setText(text);
    } else if (auto *l = qobject_cast<QLabel *>(o)) {
        l->setText(text);
    } else if (auto *page = qobject_cast<QWidget *>(o)) {
        // The direct parent of a page is the tab widget's inner stack, hence the walk up; a tab
        // widget that does not hold the page gives -1 and is passed over.
        for (QWidget *p = page->parentWidget(); p; p = p->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(p)) {
                if (const int i = tabs->indexOf(page); i >= 0) {
                    tabs->setTabText(i, text);
                    break;
                }
            }
    }
}

} // namespace

void setCaption(QAction *action, const char *context, const char *source)
{
    remember(action, context, source);
    apply(action);
}

void setCaption(QMenu *menu, const char *context, const char *source)
{
    remember(menu, context, source);
    apply(menu);
}

void setCaption(QAbstractButton *button, const char *context, const char *source)
{
    remember(button, context, source);
    apply(button);
}

void setCaption(QLabel *label, const char *context, const char *source)
{
    remember(label, context, source);
    apply(label);
}

void setTabCaption(QTabWidget *tabs, QWidget *page, const char *context, const char *source)
{
    remember(page, context, source);
    // A page that is not in `tabs` shows nothing now, but keeps its caption for a later pass.
    if (const int i = tabs->indexOf(page); i >= 0)
        tabs->setTabText(i, translated(page));
}

void setTitleCaption(QWidget *window, const char *context, const char *source)
{
    remember(window, context, source, kTitleContext, kTitleSource);
    apply(window);
}

void retranslateCaptions(QObject *root)
{
    // findChildren does not return the root itself.
    apply(root);
    for (QObject *o : root->findChildren<QObject *>())
        apply(o);
}

bool detail::hasTitleCaption(const QWidget *window)
{
    return window->property(kTitleSource).isValid();
}

} // namespace orvane::gui
