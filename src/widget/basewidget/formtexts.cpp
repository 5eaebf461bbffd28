/*
 * Lets a form's retranslateUi run again without losing what the code put into the form. The
 * constructor notes a getter, a setter and the present text for the form's widgets and actions,
 * and watches the choice boxes through their models' signals. On a LanguageChange of the root,
 * retranslate takes a snapshot, runs the pass, gives back the texts that were no longer the form's
 * and finally renews the remembered captions. The comparison rests on the texts noted at
 * construction, so the object has to be made before the code changes the form.
 */
#include "widget/basewidget/formtexts.h"

#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBox>
#include <QTreeWidget>

#include <algorithm>

namespace orvane::gui {

// One text of the form: how to read and set it, and what the form's last pass left in it.
// A value (a field's contents) is never the pass's to change.
struct FormTexts::Text {
    // The getter and setter hold plain pointers to the object, so this has to be checked before
    // either is called.
    QPointer<QObject> object;
    std::function<QString()> get;
    std::function<void(const QString &)> set;
    // Renewed after each pass with the text in the new language; a text that differs from it at
    // the next switch was set by the code.
    QString form;
    bool value = false;
};

// A choice box of the form. The code owns it once it removed, moved or renamed one of the
// form's items, or put one before them; items it only appended leave the form's its own.
struct FormTexts::Choices {
    // Both pointers turn null when their object is destroyed, so a box deleted since is skipped
    // and a deleted model counts as a replaced one.
    QPointer<QComboBox> box;
    QPointer<QAbstractItemModel> model;
    int formCount = 0;
    bool codeOwned = false;
};

FormTexts::FormTexts(QWidget *root, std::function<void()> pass)
    : QObject(root), m_root(root), m_pass(std::move(pass))
{
    auto add = [this](QObject *o, std::function<QString()> get,
                      std::function<void(const QString &)> set, bool value = false) {
        // Read before `get` is moved into the entry; afterwards the local function could no longer
        // be called.
        QString now = get();
        m_texts.push_back({o, std::move(get), std::move(set), std::move(now), value});
    };
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren leaves out the root, whose own tips and title belong to the form as well.
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        add(
            w, [w] { return w->toolTip(); }, [w](const QString &t) { w->setToolTip(t); });
        add(
            w, [w] { return w->statusTip(); }, [w](const QString &t) { w->setStatusTip(t); });
        add(
            w, [w] { return w->whatsThis(); }, [w](const QString &t) { w->setWhatsThis(t); });
        if (w == root)
            add(
                w, [w] { return w->windowTitle(); },
                [w](const QString &t) { w->setWindowTitle(t); });
        if (auto *l = qobject_cast<QLabel *>(w)) {
            add(
                l, [l] { return l->text(); }, [l](const QString &t) { l->setText(t); });
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            add(
                b, [b] { return b->text(); }, [b](const QString &t) { b->setText(t); });
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            add(
                g, [g] { return g->title(); }, [g](const QString &t) { g->setTitle(t); });
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                // The page is kept instead of its index, because tabs may be moved or removed
                // later. A page deleted since reads as empty; one taken out of the tabs has index
                // -1, which reads as empty and sets nothing.
                QPointer<QWidget> page = tabs->widget(i);
                add(
                    tabs,
                    [tabs, page] { return page ? tabs->tabText(tabs->indexOf(page)) : QString(); },
                    [tabs, page](const QString &t) {
                        if (page)
                            tabs->setTabText(tabs->indexOf(page), t);
                    });
            }
        } else if (auto *toolbox = qobject_cast<QToolBox *>(w)) {
            for (int i = 0; i < toolbox->count(); ++i) {
                QPointer<QWidget> page = toolbox->widget(i);
                add(
                    toolbox,
                    [toolbox, page] {
                        return page ? toolbox->itemText(toolbox->indexOf(page)) : QString();
                    },
                    [toolbox, page](const QString &t) {
                        if (page)
                            toolbox->setItemText(toolbox->indexOf(page), t);
                    });
            }
        } else if (auto *box = qobject_cast<QComboBox *>(w)) {
            noteChoices(box);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // A spin box's or choice box's own line shows what its owner holds.
            const bool inner = qobject_cast<QAbstractSpinBox *>(edit->parentWidget()) ||
                               qobject_cast<QComboBox *>(edit->parentWidget());
            if (!inner) {
                add(
                    edit, [edit] { return edit->text(); },
                    [edit](const QString &t) { edit->setText(t); }, true);
                add(
                    edit, [edit] { return edit->placeholderText(); },
                    [edit](const QString &t) { edit->setPlaceholderText(t); });
            }
        } else if (auto *text = qobject_cast<QTextEdit *>(w)) {
            // Compared and given back as HTML, so that the formatting survives along with the
            // words.
            add(
                text, [text] { return text->toHtml(); },
                [text](const QString &t) { text->setHtml(t); }, true);
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
            add(
                plain, [plain] { return plain->toPlainText(); },
                [plain](const QString &t) { plain->setPlainText(t); }, true);
        } else if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
            // The pass names every column the form has: one the code took away comes back.
            add(
                tree, [tree] { return QString::number(tree->columnCount()); },
                [tree](const QString &t) { tree->setColumnCount(t.toInt()); }, true);
            for (int c = 0; c < tree->columnCount(); ++c)
                add(
                    tree, [tree, c] { return tree->headerItem()->text(c); },
                    [tree, c](const QString &t) { tree->headerItem()->setText(c, t); });
        }
        // Spin boxes match no branch of the chain above, so they are tested apart; the special
        // value text is common to both kinds, prefix and suffix are not.
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
            add(
                spin, [spin] { return spin->specialValueText(); },
                [spin](const QString &t) { spin->setSpecialValueText(t); });
        if (auto *spin = qobject_cast<QSpinBox *>(w)) {
            add(
                spin, [spin] { return spin->prefix(); },
                [spin](const QString &t) { spin->setPrefix(t); });
            add(
                spin, [spin] { return spin->suffix(); },
                [spin](const QString &t) { spin->setSuffix(t); });
        } else if (auto *dspin = qobject_cast<QDoubleSpinBox *>(w)) {
            add(
                dspin, [dspin] { return dspin->prefix(); },
                [dspin](const QString &t) { dspin->setPrefix(t); });
            add(
                dspin, [dspin] { return dspin->suffix(); },
                [dspin](const QString &t) { dspin->setSuffix(t); });
        }
    }
    for (QAction *a : root->findChildren<QAction *>()) {
        add(
            a, [a] { return a->text(); }, [a](const QString &t) { a->setText(t); });
        // An action without a tip of its own returns its text here. The text entry comes first, so
        // once a text set by the code is back, the derived tip already agrees and is not set.
        add(
            a, [a] { return a->toolTip(); }, [a](const QString &t) { a->setToolTip(t); });
    }
    root->installEventFilter(this);
}

// Defined here because the vectors' element types are complete only in this file.
FormTexts::~FormTexts() = default;

void FormTexts::noteChoices(QComboBox *box)
{
    Choices c{box, box->model(), box->count(), false};
    // The slots keep the index and not a reference, since a later push_back may move the elements.
    const size_t at = m_choices.size();
    m_choices.push_back(c);
    QAbstractItemModel *model = box->model();
    auto owned = [this, at] {
        if (!m_inPass)
            m_choices[at].codeOwned = true;
    };
    const QString what = QCoreApplication::translate("FormTexts", "Language switch");
    connectGuarded(model, &QAbstractItemModel::rowsInserted, this, what,
                   [this, at, owned](const QModelIndex &parent, int first) {
                       // With 3 items in the form, an insert at row 3 only appends, while one at
                       // row 0 shifts the form's items and makes the box the code's. A box the
                       // form left empty can be filled without changing hands, as no row is below
                       // 0.
                       if (!parent.isValid() && first < m_choices[at].formCount)
                           owned();
                   });
    connectGuarded(model, &QAbstractItemModel::rowsRemoved, this, what, owned);
    connectGuarded(model, &QAbstractItemModel::rowsMoved, this, what, owned);
    connectGuarded(model, &QAbstractItemModel::modelReset, this, what, owned);
    connectGuarded(model, &QAbstractItemModel::layoutChanged, this, what, owned);
    connectGuarded(
        model, &QAbstractItemModel::dataChanged, this, what,
        [this, at, owned](const QModelIndex &from, const QModelIndex &, const QList<int> &roles) {
            // Changes of other roles, such as item data or an icon, leave the texts the form's. An
            // empty role list means that anything may have changed.
            if (from.row() < m_choices[at].formCount &&
                (roles.isEmpty() || roles.contains(Qt::DisplayRole) ||
                 roles.contains(Qt::EditRole)))
                owned();
        });
}

void FormTexts::retranslate()
{
    // What stands before the pass: the code's texts and every value.
    std::vector<QString> before;
    before.reserve(m_texts.size());
    // The entry of a destroyed object gets an empty text, so that the indices of `before` and
    // `m_texts` stay in step.
    for (const Text &t : m_texts)
        before.push_back(t.object ? t.get() : QString());
    struct Kept {
        QComboBox *box;
        QStringList items;
        QString edit;
    };
    std::vector<Kept> kept;
    for (Choices &c : m_choices) {
        if (!c.box)
            continue;
        // The signals of the noted model tell nothing about one put in its place, so a swapped
        // model is found here.
        if (c.box->model() != c.model)
            c.codeOwned = true;
        Kept k{c.box, {}, c.box->currentText()};
        // The pass renames items by their index in the form, so no more than the first `formCount`
        // need saving.
        if (c.codeOwned)
            for (int i = 0; i < std::min(c.formCount, c.box->count()); ++i)
                k.items << c.box->itemText(i);
        kept.push_back(std::move(k));
    }

    // Nothing the pass or the giving back does makes a choice box the code's.
    m_inPass = true;
    // Clears the flag on an exception too. The barrier in eventFilter swallows what the pass
    // throws, and a flag left set would make later changes by the code go unnoticed.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_inPass};
    m_pass();

    for (size_t i = 0; i < m_texts.size(); ++i) {
        Text &t = m_texts[i];
        if (!t.object)
            continue;
        const QString now = t.get();
        // Say the form had "Name" and the code set "Invoice 7": the two differ, so after the pass
        // wrote "Nom", "Invoice 7" is put back. Had the label still read "Name", "Nom" would stay.
        const bool codes = t.value || before[i] != t.form;
        if (codes && now != before[i])
            t.set(before[i]);
        // `now` was read before the text was given back, so this is the form's text in the new
        // language, the one to compare with at the next switch.
        t.form = now;
    }
    for (const Kept &k : kept) {
        for (int i = 0; i < k.items.size() && i < k.box->count(); ++i)
            if (k.box->itemText(i) != k.items[i])
                k.box->setItemText(i, k.items[i]);
        // The line of an editable box counts as a value: it is put back even where the pass
        // renamed the item it came from.
        if (k.box->isEditable() && k.box->currentText() != k.edit)
            k.box->setEditText(k.edit);
    }
    // Has to come last: a caption differs from the form's text and was just given back in the old
    // language.
    retranslateCaptions(m_root);
}

bool FormTexts::eventFilter(QObject *watched, QEvent *event)
{
    // The event is watched and not consumed, so the root still handles it itself.
    if (watched == m_root && event->type() == QEvent::LanguageChange)
        guarded(m_root, QCoreApplication::translate("FormTexts", "Language switch"),
                [this] { retranslate(); });
    return QObject::eventFilter(watched, event);
}

} // namespace orvane::gui
