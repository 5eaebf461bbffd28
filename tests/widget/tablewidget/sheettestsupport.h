#pragma once

// Workbooks for the sheet window's tests, and the equality the undo tests compare with.
#include "utils/orvbase/orvtbdict.h"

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

} // namespace orvane::sheettest
