// orvane-stft [FILE]: the short-time Fourier maps of every fitted signal of a model file,
// written beside it. Without FILE it asks for one and waits for Enter at the end.
#include "widget/divizadeduvovur/stft/stft.h"

#include "widget/basewidget/asker.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    // The application object comes first because QCoreApplication::arguments() and the file dialog
    // both need it to exist.
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The argument list starts with the program's own name, so a size below 2 means no FILE was
    // given. Arguments after the first are not looked at.
    const bool interactive = args.size() < 2;
    const QString path =
        interactive ? orvane::gui::asker().openFile(nullptr, QString(), QString(),
                                                    "Orvane Manualanalysis Model (*.orvmd)")
                    : args.at(1);
    if (path.isEmpty()) {
        std::cerr << "file not selected!\n";
        return 1;
    }
    try {
        using namespace orvane::stftscript;
        const Model m = loadmodel(path.toStdString());
        int failures = 0;
        for (const WorkItem &item : splitdata(m.fs, m.rawdata, m.datalist, m.folder)) {
            std::cout << "process in Signal" << item.name << std::endl;
            // The inner try keeps one signal's failure from ending the loop: it is reported and
            // counted, and the next signal is still processed.
            try {
                runstft(item);
            } catch (const std::exception &e) {
                ++failures;
                std::cerr << "signal" << item.name << ": " << e.what() << std::endl;
            }
        }
        std::cout << "Finished!" << std::endl;
        if (interactive) {
            std::cout << "Press <enter>" << std::flush;
            std::string line;
            std::getline(std::cin, line);
        }
        // The exit status is 0 when each signal was written, 2 when at least one failed, and 1
        // when no file was chosen or the model could not be loaded.
        return failures ? 2 : 0;
    } catch (const std::exception &e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
