#pragma once

// Workbooks for the sheet window's tests, and the equality the undo tests compare with.
#include "utils/orvbase/orvtbdict.h"
#include "widget/tablewidget/frametablemodel.h"
#include "widget/tablewidget/sheetcommands.h"

#include <QStringList>

#include <memory>

namespace orvane::sheettest {

// A workbook of one sheet `name` built from `f`.
inline std::unique_ptr<OrvTbModel> bookOf(frame::Frame f, const char *name = "Sheet1")
{
    auto book = std::make_unique<OrvTbModel>();
    book->addsheet(std::string(name), std::make_shared<OrvArray>(std::move(f)));
    return book;
}

// Same cells, types, row labels and column labels.
inline bool sameFrames(const frame::Frame &x, const frame::Frame &y)
{
    if (x.shape() != y.shape() || !x.index().equals(y.index()) || !x.columns().equals(y.columns()))
        return false;
    for (size_t c = 0; c < x.columnCount(); ++c)
        if (!x.columnAt(c).equals(y.columnAt(c)))
            return false;
    return true;
}

// Data and the four-row header both equal.
inline bool sameSheet(const OrvArray &a, const OrvArray &b)
{
    return sameFrames(a.data(), b.data()) && sameFrames(a.htinfo(), b.htinfo());
}

// The window as commands see it, without widgets.
class FakeTable : public gui::SheetTable {
public:
    explicit FakeTable(std::unique_ptr<OrvTbModel> b) : book(std::move(b)), model(book.get()) {}
    gui::Frametablemodel &tbmodel() override { return model; }
    void setselect(int64_t i) override
    {
        book->updateViewsheet(book->datalist().at(size_t(i)));
        model.currentgroup = 0;
        v = h = 0;
        ++selects;
    }
    void resetview() override { model.reset(); }
    void reset() override { model.reset(); }
    int vscrollvalue() const override { return v; }
    int hscrollvalue() const override { return h; }
    void setVscrollvalue(int value) override { v = value; }
    void setHscrollvalue(int value) override { h = value; }
    void commandFailed(const QString &what, const QString &why) override
    {
        failures << what + ": " + why;
    }

    std::unique_ptr<OrvTbModel> book;
    gui::Frametablemodel model;
    int v = 0, h = 0, selects = 0;
    QStringList failures;
};

} // namespace orvane::sheettest
