#pragma once

// The pandas reference tables of tools/oracles/sheet_ops.py (tests/data/sheet/sheet_ops.json)
// and the comparison of a sheet with one of them.
#include "support/testsupport.h"

#include "utils/orvbase/orvarray.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace orvane::test {

inline const nlohmann::json &sheetOracle()
{
    static const nlohmann::json j =
        nlohmann::json::parse(readFile(dataPath("sheet/sheet_ops.json")));
    return j;
}

// The sheet holds the reference table: Names (cut to 20 characters), dtypes and cells.
inline void expectSheetEquals(const OrvArray &s, const nlohmann::json &t)
{
    ASSERT_EQ(s.colcount(), t["columns"].size());
    for (size_t c = 0; c < s.colcount(); ++c) {
        EXPECT_EQ(s.names()[c], cutU20(t["columns"][c].get<std::string>())) << c;
        EXPECT_EQ(s.data().columnAt(c).dtypeName(), t["dtypes"][c].get<std::string>()) << c;
        const nlohmann::json &cells = t["data"][c];
        ASSERT_EQ(s.rowcount(), cells.size());
        for (size_t r = 0; r < cells.size(); ++r) {
            const Value v = s.data().iat(r, c);
            if (cells[r].is_null())
                EXPECT_TRUE(v.isNone() || std::isnan(v.toDouble())) << r << "," << c;
            else if (cells[r].is_string())
                EXPECT_EQ(v, Value(cells[r].get<std::string>())) << r << "," << c;
            else
                EXPECT_REL_NEAR(v.toDouble(), cells[r].get<double>(), 1e-12);
        }
    }
}

} // namespace orvane::test
