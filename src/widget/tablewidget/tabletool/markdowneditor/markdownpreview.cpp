#include "widget/tablewidget/tabletool/markdowneditor/markdownpreview.h"

#include "widget/basewidget/asker.h"

#include <QDesktopServices>

#include <md4c-html.h>

namespace orvane::gui {

QString markdownToHtml(const std::string &markdown)
{
    std::string html;
    const auto sink = [](const MD_CHAR *text, MD_SIZE size, void *out) {
        static_cast<std::string *>(out)->append(text, size);
    };
    if (md_html(markdown.data(), MD_SIZE(markdown.size()), sink, &html, MD_DIALECT_GITHUB, 0) != 0)
        throw std::runtime_error("the report is not valid Markdown");
    return QString::fromStdString(html);
}

Markdownpreview::Markdownpreview(QWidget *parent)
    : QTextBrowser(parent), openUrl([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    // QTextBrowser would follow links itself (and open them on keyboard activation too).
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Text breaks between words only, and table cells not at all: a summary table wider than
    // the pane scrolls sideways rather than breaking its words letter by letter.
    setWordWrapMode(QTextOption::WordWrap);
    // Links follow a mouse click only, never a key press.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    // Summary tables read as tables: ruled cells with some room.
    document()->setDefaultStyleSheet(
        "table { border-collapse: collapse; border-width: 1px; border-style: solid; "
        "border-color: #999999; } th, td { padding: 2px 8px; border-width: 1px; "
        "border-style: solid; border-color: #999999; white-space: nowrap; }");
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Open link"), [&] {
            if (acceptNavigationRequest(url))
                setSource(url);
        });
    });
}

void Markdownpreview::setReport(const std::string &markdown)
{
    setHtml(markdownToHtml(markdown));
}

bool Markdownpreview::acceptNavigationRequest(const QUrl &url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return true;
    openUrl(url);
    return false;
}

QVariant Markdownpreview::loadResource(int type, const QUrl &name)
{
    // A report names its images; only our own resources are read, never a file or the web.
    if (name.scheme() == QLatin1String("qrc"))
        return QTextBrowser::loadResource(type, name);
    return {};
}

} // namespace orvane::gui
