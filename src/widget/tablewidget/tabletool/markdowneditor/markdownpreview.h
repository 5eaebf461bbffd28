#pragma once

// The report pane of a sheet window: the workbook's Markdown report rendered by md4c and
// shown as rich text. Nothing in a report runs: rich text has no script, and only images
// from the application's own resources are loaded. A followed link opens outside, on a
// click only, and the report stays where it is.

#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <string>

namespace orvane::gui {

// HTML of a Markdown text as GitHub's dialect reads it; raw HTML blocks pass through.
QString markdownToHtml(const std::string &markdown);

class Markdownpreview : public QTextBrowser {
    Q_OBJECT
public:
    explicit Markdownpreview(QWidget *parent = nullptr);

    void setReport(const std::string &markdown);
    // True lets a navigation proceed ("qrc" pages); any other address goes to `openUrl`.
    bool acceptNavigationRequest(const QUrl &url);

    // Hands an address to the desktop; tests replace it.
    std::function<void(const QUrl &)> openUrl;

    QVariant loadResource(int type, const QUrl &name) override;
};

} // namespace orvane::gui
