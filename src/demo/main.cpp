// orvane-demo NAME [ARGS]: one module's stand-alone run. Without a name it lists the names.
#include "demo/demo.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <exception>

namespace orvane::demo {

namespace {

void list(FILE *to)
{
    for (const Entry &e : entries())
        std::fprintf(to, "%-22s %s\n", e.name, e.what);
}

// Presses OK or Cancel of the window's button box, as the user would.
void press(QWidget &window, const QString &which)
{
    const auto standard =
        which == QLatin1String("ok") ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel;
    for (auto *box : window.findChildren<QDialogButtonBox *>())
        if (QPushButton *b = box->button(standard)) {
            b->click();
            return;
        }
    std::fprintf(stderr, "orvane-demo: the window has no %s button\n", qPrintable(which));
    QCoreApplication::exit(3);
}

} // namespace

int exec(QApplication &app, QWidget &window, const char *name)
{
    // The size it would show at by itself, then kept inside the screen.
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    gui::showWindowOnScreen(&window);
    // Both wait for the first turn of the loop, when the window has been laid out.
    if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR"); !shots.isEmpty())
        QTimer::singleShot(0, &window, [&window, shots, name] {
            window.grab().save(QDir(shots).filePath(QStringLiteral("demo_%1.png").arg(name)));
        });
    if (const QString which = qEnvironmentVariable("ORVANE_DEMO_PRESS"); !which.isEmpty())
        QTimer::singleShot(0, &window, [&window, which] { press(window, which); });
    return gui::execDemo(app);
}

} // namespace orvane::demo

int main(int argc, char **argv)
{
    using orvane::demo::Entry;
    if (argc < 2) {
        orvane::demo::list(stdout);
        return 0;
    }
    const Entry *entry = nullptr;
    for (const Entry &e : orvane::demo::entries())
        if (std::strcmp(e.name, argv[1]) == 0)
            entry = &e;
    if (!entry) {
        std::fprintf(stderr, "orvane-demo: no stand-alone run named \"%s\"; the names are:\n",
                     argv[1]);
        orvane::demo::list(stderr);
        return 2;
    }
    // The run sees the command line without its name, as the module's own program would.
    std::vector<char *> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    try {
        return entry->run(argc - 1, args.data());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orvane-demo %s: %s\n", entry->name, e.what());
        return 1;
    }
}
