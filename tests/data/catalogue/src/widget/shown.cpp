// Texts that reach the user untranslated, each kind once.
#include "ui_shownform.h"

void Shown::build(const std::string &name)
{
    box->setToolTip(QStringLiteral("Opens the file")); // flagged
    asker().message(this, QMessageBox::Warning, tr("Refused"), QString::fromUtf8("No file"), // flagged
                    QMessageBox::Ok);
    setWindowTitle(tr(name.c_str())); // flagged
    statusbar->showMessage("Saved"); // flagged
    combo->addItems({tr("First"), QStringLiteral("Second")}); // flagged
    runBusy(this, QLatin1String("Working ..."), [] {}); // flagged
    table->runLong(QStringLiteral("Sorting ..."), [] {}); // flagged
}
