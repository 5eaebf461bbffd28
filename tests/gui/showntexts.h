#pragma once
// What a window shows a user, for the tests that look at captions in each language.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace orvane::test {

// A caption a user reads as English: a Latin letter and nothing outside ASCII.
inline bool plainEnglish(const QString &text)
{
    bool letter = false;
    for (QChar c : text) {
        if (c.unicode() > 127)
            return false;
        letter = letter || (c.isLetter() && c.unicode() < 128);
    }
    return letter;
}

// The texts a window shows: its title, labels, buttons, group titles, tabs, menus and the
// headers of its tables and trees, accelerator marks gone and blanks folded.
inline QStringList shownCaptions(QWidget *window)
{
    QStringList out{window->windowTitle()};
    auto shown = [window](QWidget *w) { return w == window || w->isVisibleTo(window); };
    std::function<void(QMenu *)> menu = [&out, &menu](QMenu *m) {
        out << m->title();
        for (QAction *a : m->actions())
            if (a->menu())
                menu(a->menu());
            else if (!a->isSeparator() && a->isVisible())
                out << a->text();
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!shown(w))
            continue;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            out << (Qt::mightBeRichText(l->text())
                        ? QTextDocumentFragment::fromHtml(l->text()).toPlainText()
                        : l->text());
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            auto *tool = qobject_cast<QToolButton *>(b);
            if (!tool || tool->toolButtonStyle() != Qt::ToolButtonIconOnly)
                out << b->text();
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            out << g->title();
        } else if (auto *t = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < t->count(); ++i)
                out << t->tabText(i);
        } else if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            for (QAction *a : bar->actions())
                if (a->menu())
                    menu(a->menu());
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            for (QHeaderView *h : view->findChildren<QHeaderView *>())
                if (h->isVisibleTo(window) && view->model())
                    for (int i = 0; i < std::min(h->count(), 50); ++i)
                        out << view->model()->headerData(i, h->orientation()).toString();
        }
    }
    QStringList captions;
    for (QString t : out) {
        t.remove('&');
        captions << t.simplified();
    }
    return captions;
}

// Those of the captions still in plain English.
inline QStringList shownTexts(QWidget *window)
{
    QStringList english;
    for (const QString &t : shownCaptions(window))
        if (plainEnglish(t))
            english << t;
    return english;
}

// Texts shown as they are in both languages: names (items, columns, sheets, channels,
// files, parameters and methods the code reads back), units, library versions, and the few
// captions the catalogue itself keeps English.
inline bool keptAsIs(const QString &text)
{
    // clang-format off
    static const QSet<QString> kept{
        "A", "B", "X", "Y", "Z", "PSD", "STFT", "Superlets", "TimeSum", "Export ORVLog",
        "0.1x", "0.2x", "0.5x", "1x", "2x", "Name", "Unit", "Type", "Func", "Test", "Orvane",
        "Asexgrid", "Vezaruvo Rizazoda", "Boost:", "Eigen:", "FFTW:", "HDF5:", "QCustomPlot:",
        "Qt:", "Left button pans, Right button zooms", "high (Hz)", "low (Hz)",
        // the plot style question, shown as it stands in every language
        "Set Plot Style", "Style:",
        // the column statistics dialog's title: no text of that dialog is translated
        "Statics"};
    // clang-format on
    static const QRegularExpression file(QStringLiteral("\\.(abf|orv|csv)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A sheet's column letters ("A" … "Z", "AA" … "AZ"): the columns' own names, data.
    static const QRegularExpression letters(QStringLiteral("^A?[A-Z]$"));
    // Item names the project gives ("Data1", "Table1", "Data1_psd_0", "Folder1Figurepsd").
    static const QRegularExpression item(QStringLiteral("^[A-Za-z]+[0-9]+[A-Za-z0-9_]*$"));
    // Parameter and method names: no capital, or joined by underscores ("Savgol_filter").
    static const QRegularExpression name(
        QStringLiteral("^([^A-Z]*|[A-Za-z0-9]+(_[A-Za-z0-9]+)+)$"));
    // A sheet's column title with its plot role ("A [X]", "dwell [yerr]"): the column's name
    // and the role the plots read back, both data.
    static const QRegularExpression role(
        QStringLiteral("^.+ \\[(X|Y|Z|xerr|yerr|color|size|label|weights)\\]$"));
    static const QRegularExpression title(
        QStringLiteral("^(Nanopore Toolbox|Orvane |Version: |C\\+\\+: |TypeError: )"));
    return kept.contains(text) || text.contains(file) || letters.match(text).hasMatch() ||
           item.match(text).hasMatch() || name.match(text).hasMatch() ||
           role.match(text).hasMatch() || title.match(text).hasMatch() ||
           text.startsWith(QLatin1String("2018_12_09"));
}

} // namespace orvane::test
