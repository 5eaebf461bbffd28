#pragma once

#include "lib/value/value.h"

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class ArtistcoreForm;
}

namespace orvane::visualization {

class CanvasParmEditer;
class SettingPanel;
namespace axesstyler {
class AxesEdit;
}

// The frame shared by the three settings hosts: one editor above Cancel, OK and Apply;
// window-modal and deleted on close. The caller loads the editor (writesetting) and shows the
// host. OK reads the editor back, emits and closes; Apply emits and stays; Cancel, the close
// button and Escape emit nothing. An editor that does not read back, or a receiver that calls
// refuse(), leaves the host open with the edits.
class SettingsHost : public QDialog {
    Q_OBJECT
public:
    ~SettingsHost() override;
    // Called by a receiver of parmSignal that could not take the settings (its barrier has
    // reported why): OK then leaves the host open.
    void refuse() { m_refused = true; }

    void accept() override;
    void apply();

    // The form: the editor's box and the three buttons.
    std::unique_ptr<Ui::ArtistcoreForm> ui;

protected:
    explicit SettingsHost(QWidget *parent);
    // Adds the editor below the form's empty box and connects the buttons.
    void place(QWidget *editor);
    // Reads the editor back and emits; false when a receiver refused.
    virtual bool send(bool ok) = 0;
    bool refused() const { return m_refused; }
    void clearRefusal() { m_refused = false; }

private:
    bool m_refused = false;
};

// The settings panel of one artist, found in the registry by the artist's kind.
class ArtistParmSetter : public SettingsHost {
    Q_OBJECT
public:
    // Throws std::out_of_range naming `artype` when the kind has no panel.
    ArtistParmSetter(const ValueDict &settingparm, const std::string &artype,
                     QWidget *parent = nullptr);
    void writesetting();
    ValueDict readsetting() const;
    SettingPanel *setwidget = nullptr;

signals:
    // The read-back; `ok` true when sent by OK.
    void parmSignal(const orvane::ValueDict &parm, bool ok);

private:
    bool send(bool ok) override;
};

// The axes editor of one axes.
class AxesParmSetter : public SettingsHost {
    Q_OBJECT
public:
    AxesParmSetter(const ValueDict &settingparm, const std::string &axobname,
                   QWidget *parent = nullptr);
    void writesetting();
    ValueDict readsetting() const;
    axesstyler::AxesEdit *setwidget = nullptr;
    std::string axobname;

signals:
    void parmSignal(const orvane::ValueDict &parm, const std::string &axobname);

private:
    bool send(bool ok) override;
};

// The canvas settings of one figure; `isgrid` when the figure's grid has more than one cell.
class CanvasParmSetter : public SettingsHost {
    Q_OBJECT
public:
    CanvasParmSetter(const ValueDict &settingparm, bool isgrid, QWidget *parent = nullptr);
    void writesetting();
    ValueDict readsetting() const;
    CanvasParmEditer *setwidget = nullptr;

signals:
    void parmSignal(const orvane::ValueDict &parm);

private:
    bool send(bool ok) override;
};

} // namespace orvane::visualization
