#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// A name split into its stem and trailing decimal number.
struct SplitName {
    std::string basename;
    // Decimal text of the trailing number without leading zeros (ASCII digits), or none.
    // Kept as text because the number is unbounded.
    std::optional<std::string> number;
};

// Stem and trailing digit run of `string` (UTF-8); digits of any script count.
SplitName split_string_by_number(std::string_view string);

// The name after `name`: stem + (number + 1), or `name` + "0" without a number.
std::string nextname(std::string_view name = "test");

// The first `num` column letters: A … Z, AA … ZZ, AAA, …; empty for num <= 0.
std::vector<std::string> iter_all_strings(int64_t num);

// Column letter at 0-based position `pos` (bijective base 26).
std::string columnLetter(int64_t pos);

} // namespace orvane
