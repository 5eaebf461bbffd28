#include "apps/visualization/figureeditwidget/figpropssetter/propertysetters.h"

#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/figpropssetter/axesstyler.h"
#include "apps/visualization/figureeditwidget/figpropssetter/canvasstyler.h"
#include "widget/basewidget/asker.h"

#include "ui_artistcore.h"

#include <QPushButton>

namespace orvane::visualization {

SettingsHost::SettingsHost(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::ArtistcoreForm>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    // Return in a field presses the default button. Without one the dialog takes the first
    // auto-default button in the tab order, Cancel, which drops the edits; OK keeps them. A
    // focused button still takes Return itself.
    ui->bt_ok->setDefault(true);
}

SettingsHost::~SettingsHost() = default;

void SettingsHost::place(QWidget *editor)
{
    ui->vbox->addWidget(editor);
    gui::connectGuarded(ui->bt_ok, &QPushButton::clicked, this, QT_TRANSLATE_NOOP("Barrier", "OK"),
                        [this] { accept(); });
    gui::connectGuarded(ui->bt_apply, &QPushButton::clicked, this,
                        QT_TRANSLATE_NOOP("Barrier", "Apply"), [this] { apply(); });
    gui::connectGuarded(ui->bt_cancel, &QPushButton::clicked, this,
                        QT_TRANSLATE_NOOP("Barrier", "Cancel"), [this] { reject(); });
}

void SettingsHost::accept()
{
    // The dialog's own accept (Enter on the default button) comes here too, so the barrier
    // sits here and not only in the button's slot.
    bool sent = false;
    gui::guarded(this, windowTitle(), [&] { sent = send(true); });
    if (sent)
        QDialog::accept();
}

void SettingsHost::apply()
{
    gui::guarded(this, windowTitle(), [&] { send(false); });
}

ArtistParmSetter::ArtistParmSetter(const ValueDict &settingparm, const std::string &artype,
                                   QWidget *parent)
    : SettingsHost(parent)
{
    setwidget = panelKind(artype).make(settingparm, this);
    place(setwidget);
}

void ArtistParmSetter::writesetting()
{
    setwidget->writesetting();
}

ValueDict ArtistParmSetter::readsetting() const
{
    return setwidget->readsetting();
}

bool ArtistParmSetter::send(bool ok)
{
    const ValueDict parm = readsetting();
    clearRefusal();
    emit parmSignal(parm, ok);
    return !refused();
}

AxesParmSetter::AxesParmSetter(const ValueDict &settingparm, const std::string &axobname,
                               QWidget *parent)
    : SettingsHost(parent), axobname(axobname)
{
    setwidget = new axesstyler::AxesEdit(settingparm, QString::fromStdString(axobname), this);
    place(setwidget);
}

void AxesParmSetter::writesetting()
{
    setwidget->writesetting();
}

ValueDict AxesParmSetter::readsetting() const
{
    return setwidget->readsetting();
}

bool AxesParmSetter::send(bool)
{
    const ValueDict parm = readsetting();
    clearRefusal();
    emit parmSignal(parm, axobname);
    return !refused();
}

CanvasParmSetter::CanvasParmSetter(const ValueDict &settingparm, bool isgrid, QWidget *parent)
    : SettingsHost(parent)
{
    setwidget = new CanvasParmEditer(settingparm, isgrid, this);
    place(setwidget);
}

void CanvasParmSetter::writesetting()
{
    setwidget->writesetting();
}

ValueDict CanvasParmSetter::readsetting() const
{
    return setwidget->readForFigure();
}

bool CanvasParmSetter::send(bool)
{
    const ValueDict parm = readsetting();
    clearRefusal();
    emit parmSignal(parm);
    return !refused();
}

} // namespace orvane::visualization
