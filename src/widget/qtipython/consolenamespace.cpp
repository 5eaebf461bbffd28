/*
 * Keeps the console's names in a vector of pairs, so insertion order survives and lookups walk it
 * from the front. The typed setters each build an entry with the matching kind and one filled
 * field, then go through set, which checks the name and either replaces or appends.
 */
#include "widget/qtipython/consolenamespace.h"

#include <regex>
#include <stdexcept>

namespace orvane::console {

// With one positional argument, arg(1, "sheet") finds index 1 past the end and searches the
// keywords. The pointer leads into this call and lasts only while args and kwargs stay unchanged.
const BridgeValue *BridgeCall::arg(size_t index, const std::string &name) const
{
    if (index < args.size())
        return &args[index];
    for (const auto &[key, value] : kwargs)
        if (key == name)
            return &value;
    return nullptr;
}

void ConsoleNamespace::set(const std::string &name, Entry entry)
{
    // Names become Python variables of the console: identifiers only.
    static const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
    if (!std::regex_match(name, identifier))
        throw std::invalid_argument("console name '" + name + "' is not a Python identifier");
    for (auto &[key, value] : m_entries)
        if (key == name) {
            value = std::move(entry);
            return;
        }
    m_entries.emplace_back(name, std::move(entry));
}

void ConsoleNamespace::setValue(const std::string &name, Value value)
{
    Entry e;
    e.kind = Entry::Kind::Value;
    e.value = std::move(value);
    set(name, std::move(e));
}

void ConsoleNamespace::setFrame(const std::string &name, frame::Frame frame)
{
    Entry e;
    e.kind = Entry::Kind::Frame;
    e.frame = std::move(frame);
    set(name, std::move(e));
}

void ConsoleNamespace::setFunction(const std::string &name, BridgeFunction function)
{
    Entry e;
    e.kind = Entry::Kind::Function;
    e.function = std::move(function);
    set(name, std::move(e));
}

void ConsoleNamespace::setKernelObject(const std::string &name, std::string expression)
{
    Entry e;
    e.kind = Entry::Kind::Kernel;
    e.expression = std::move(expression);
    set(name, std::move(e));
}

// The pointer leads into m_entries: adding a new name can move the vector's storage and leave it
// dangling.
const ConsoleNamespace::Entry *ConsoleNamespace::find(const std::string &name) const
{
    for (const auto &[key, value] : m_entries)
        if (key == name)
            return &value;
    return nullptr;
}

std::vector<std::string> ConsoleNamespace::names() const
{
    std::vector<std::string> out;
    for (const auto &[key, value] : m_entries)
        out.push_back(key);
    return out;
}

} // namespace orvane::console
