/*
 * Turns a form's class name into a live widget tree: a chain of name comparisons picks the
 * generated Ui type and the window class, and one template constructs the window, names it and
 * lets the form fill it. The caller owns the window it gets back. The names are spelled out twice,
 * in the list and in the chain, and nothing ties the two together, so a form added to one has to
 * be added to the other.
 */
#include "widget/divizadeduvovur/nptbdialog/toolboxforms.h"

#include "ui_psdprops.h"
#include "ui_rawexportform.h"
#include "ui_rcplotform.h"
#include "ui_rowquery.h"
#include "ui_stftform.h"
#include "ui_superletform.h"
#include "ui_tableexportform.h"
#include "ui_toolboxmainform.h"
#include "ui_toolboxparmform.h"

#include <QDialog>
#include <QMainWindow>

namespace orvane::nptbdialog {

namespace {
// The form object keeps only pointers into the window, so it may go once the tree is built.
template <class Form, class Window> std::unique_ptr<QWidget> build(const QString &objectName)
{
    auto window = std::make_unique<Window>();
    // The name goes in before setupUi(), because generated form code sets its own object name only
    // on a window whose name is still empty.
    window->setObjectName(objectName);
    Form form;
    form.setupUi(window.get());
    return window;
}
} // namespace

const QStringList &formNames()
{
    static const QStringList names{"nanoporeMain",        "Dialog_Superlets", "DialogSTFT",
                                   "DialogExportRawdata", "Dialogrcplot",     "DialogExportTB",
                                   "QueryDialog",         "ToolboxparmForm",  "PsdpropsForm"};
    return names;
}

std::unique_ptr<QWidget> buildForm(const QString &name, const QString &objectName)
{
    if (name == "nanoporeMain")
        return build<Ui::nanoporeMain, QMainWindow>(objectName);
    if (name == "Dialog_Superlets")
        return build<Ui::Dialog_Superlets, QDialog>(objectName);
    if (name == "DialogSTFT")
        return build<Ui::DialogSTFT, QDialog>(objectName);
    if (name == "DialogExportRawdata")
        return build<Ui::DialogExportRawdata, QDialog>(objectName);
    if (name == "Dialogrcplot")
        return build<Ui::Dialogrcplot, QDialog>(objectName);
    if (name == "DialogExportTB")
        return build<Ui::DialogExportTB, QDialog>(objectName);
    if (name == "QueryDialog")
        return build<Ui::QueryDialog, QDialog>(objectName);
    if (name == "ToolboxparmForm")
        return build<Ui::Dialog, QDialog>(objectName);
    if (name == "PsdpropsForm")
        return build<Ui::PsdpropsForm, QDialog>(objectName);
    // Matching is exact and case-sensitive, so "dialogstft" ends here too.
    return nullptr;
}

} // namespace orvane::nptbdialog
