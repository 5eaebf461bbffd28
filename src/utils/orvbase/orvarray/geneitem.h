#pragma once

#include <cstdint>
#include <string>

namespace orvane {

// Endless sequence stem + 1, stem + 2, …; every value taken is used up.
class GeneItem {
public:
    explicit GeneItem(std::string item = "Folder") : m_item(std::move(item)) {}
    std::string next() { return m_item + std::to_string(m_counter++); }

private:
    std::string m_item;
    uint64_t m_counter = 1;
};

inline GeneItem geneItem(std::string item = "Folder")
{
    return GeneItem(std::move(item));
}

} // namespace orvane
