#pragma once

// The toolbox's forms by class name, built on a bare window: the extraction parameter form,
// which no dialog uses yet, and the main window form before its window lands are reached
// here, so previews and checks see exactly what the form compiler made of them.

#include <QStringList>
#include <QWidget>

#include <memory>

namespace orvane::nptbdialog {

// "nanoporeMain", "Dialog_Superlets", "DialogSTFT", "DialogExportRawdata", "Dialogrcplot",
// "DialogExportTB", "QueryDialog", "ToolboxparmForm" (the extraction form, whose class and
// translation context are "Dialog"), "PsdpropsForm".
const QStringList &formNames();

// The form `name` built on a new top-level window (a main window for "nanoporeMain", a
// dialog otherwise) whose object name is `objectName` (empty: the form names it); nullptr
// for an unknown name.
std::unique_ptr<QWidget> buildForm(const QString &name, const QString &objectName = {});

} // namespace orvane::nptbdialog
