#pragma once

#include "lib/frame/frame.h"
#include "lib/frame/series.h"
#include "lib/h5/hdfstore.h"
#include "lib/value/value.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace orvane::visualization {

class StoredForm;

// A group of a stored form, named by its path in the store.
class StoredGroup {
public:
    const std::string &path() const { return m_path; }
    std::string childPath(const std::string &name) const;
    StoredGroup createGroup(const std::string &name) const;
    void setAttribute(const std::string &name, const Value &value) const;
    // A copy of what the form last set as `name` on the group; std::out_of_range when it set
    // nothing.
    Value attribute(const std::string &name) const;

private:
    friend class StoredForm;
    StoredGroup(StoredForm *form, std::string path) : m_form(form), m_path(std::move(path)) {}
    StoredForm *m_form;
    std::string m_path;
};

// A figure's stored form: the groups, attributes and tables a figure writer gives, in its
// order, kept to be written into a store later and on any thread. Taken on the GUI thread, it
// then stays as the figure stood, whatever the figure does next: attributes are kept as deep
// copies, and tables hold the figure's data by storage that nothing writes (a frame's
// copy-on-write columns, an artist's data held by a shared pointer) or are made from such data
// when written, so that taking the form copies no long column.
class StoredForm {
public:
    // `rootPath`: the path of the group the form will be written into.
    explicit StoredForm(std::string rootPath);
    StoredForm(const StoredForm &) = delete;
    StoredForm &operator=(const StoredForm &) = delete;

    StoredGroup root() { return StoredGroup(this, m_root); }

    // Tables as HDFStore::put stores them under `key`.
    void put(const std::string &key, frame::Frame frame);
    void put(const std::string &key, frame::Series series);
    // `frame.read` must hold what it reads (by a shared pointer) and read only what nothing
    // writes.
    void put(const std::string &key, h5::StreamedFrame frame);
    // The table `make` gives when the form is written, from data it holds that nothing
    // writes; for tables that would otherwise copy long data now.
    void putMade(const std::string &key, std::function<frame::Frame()> make);
    void putMadeSeries(const std::string &key, std::function<frame::Series()> make);

    // Writes the form below `group` of `hf`, which must be at the root's path; the streamed
    // tables are coded ahead while the rest is written. Store errors propagate.
    void write(h5::HDFStore &hf, h5::Group &group) const;

private:
    friend class StoredGroup;
    using Table = std::variant<frame::Frame, frame::Series, h5::StreamedFrame,
                               std::function<frame::Frame()>, std::function<frame::Series()>>;
    struct MadeGroup {
        std::string parent, name;
    };
    struct Attribute {
        std::string path, name;
        Value value;
    };
    struct PutTable {
        std::string key;
        Table table;
    };
    using Step = std::variant<MadeGroup, Attribute, PutTable>;

    std::string m_root;
    std::vector<Step> m_steps;
};

// A form's writer as the project's save takes it: holds the form, callable once on any thread.
std::function<void(h5::HDFStore &, h5::Group &)> formWriter(std::shared_ptr<const StoredForm> form);

} // namespace orvane::visualization
