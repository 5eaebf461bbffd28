#pragma once

#include "apps/visualization/orvfig/base/drawasker.h"

#include <functional>

class QWidget;

namespace orvane::visualization {

// The drawing questions as real dialogs, through the windows' asker (orvane::gui::asker()),
// so that tests and the GUI monkey answer them as every other question. The pie and box
// settings dialogs belong to their panels; until one is provided its question answers as
// Cancel.
class DialogDrawAsker : public DrawAsker {
public:
    std::optional<int> integer(QObject *parent, const std::string &title, const std::string &label,
                               int value, int minimum, int maximum) override;
    std::optional<std::string> choice(QObject *parent, const DrawChoice &question) override;
    std::optional<ValueDict> pieParams(QObject *parent) override;
    std::optional<ValueDict> boxParams(QObject *parent) override;
    // The "Colormesh Init" dialog, run modally over the asking window.
    std::optional<ValueDict> colormeshParams(QObject *parent) override;
};

using SettingsDialog = std::function<std::optional<ValueDict>(QWidget *parent)>;
// Installs the dialog that answers the pie (or box) settings question; empty removes it.
void providePieDialog(SettingsDialog dialog);
void provideBoxDialog(SettingsDialog dialog);

// Makes the dialog asker the one in use (done once by the figure entry and the main window).
void installDialogDrawAsker();

} // namespace orvane::visualization
