#pragma once

#include "lib/frame/frame.h"
#include "lib/value/value.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace orvane::console {

// What crosses between the workbench and the console's kernel: a plain value (arrays
// included), one table (a pandas DataFrame there), or named tables (a dict of DataFrames).
using NamedFrames = std::vector<std::pair<std::string, frame::Frame>>;
using BridgeValue = std::variant<Value, frame::Frame, NamedFrames>;

struct BridgeCall {
    std::vector<BridgeValue> args;
    std::vector<std::pair<std::string, BridgeValue>> kwargs;
    // The positional argument `index`, else the keyword `name`, else none.
    const BridgeValue *arg(size_t index, const std::string &name) const;
};

// The answer of a host function; `printed` is shown in the console as the call's output.
struct BridgeResult {
    BridgeValue value = Value();
    std::string printed;
};

// A host function offered in the console. It runs on the workbench's GUI thread while the
// kernel waits; an exception it throws is raised in the console as RuntimeError.
using BridgeFunction = std::function<BridgeResult(const BridgeCall &call)>;

// The names a console offers its code, in the order they were first set. Hosts and the
// console share one namespace object, as the console extends the host's own dictionary.
class ConsoleNamespace {
public:
    struct Entry {
        enum class Kind { Value, Frame, Function, Kernel };
        Kind kind = Kind::Value;
        Value value;
        frame::Frame frame;
        BridgeFunction function;
        std::string expression; // Kernel: a Python expression the kernel evaluates (ours only)
    };

    // Setting an existing name replaces its value and keeps its place, as a dict does.
    void setValue(const std::string &name, Value value);
    void setFrame(const std::string &name, frame::Frame frame);
    void setFunction(const std::string &name, BridgeFunction function);
    void setKernelObject(const std::string &name, std::string expression);

    const Entry *find(const std::string &name) const;
    bool contains(const std::string &name) const { return find(name) != nullptr; }
    std::vector<std::string> names() const;
    size_t size() const { return m_entries.size(); }
    const std::vector<std::pair<std::string, Entry>> &entries() const { return m_entries; }

private:
    void set(const std::string &name, Entry entry);
    std::vector<std::pair<std::string, Entry>> m_entries;
};

using NamespacePtr = std::shared_ptr<ConsoleNamespace>;

} // namespace orvane::console
