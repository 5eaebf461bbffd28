/*
 * Records a figure's groups, attributes and tables as one ordered list of steps, then replays that
 * list into a store. A StoredGroup is only a pointer to its form and a path: its calls append to
 * the form's list, so the form must outlive its handles. Replay keeps the recorded order, so a
 * group has to be recorded before anything that needs it to exist.
 */
#include "apps/visualization/orvfig/artist/storedform.h"

#include <map>
#include <stdexcept>

namespace orvane::visualization {

std::string StoredGroup::childPath(const std::string &name) const
{
    // The root "/" adds nothing of its own, which avoids a double slash: "/" with "a" gives "/a",
    // "/fig" with "a" gives "/fig/a".
    return (m_path == "/" ? "" : m_path) + "/" + name;
}

StoredGroup StoredGroup::createGroup(const std::string &name) const
{
    m_form->m_steps.emplace_back(StoredForm::MadeGroup{m_path, name});
    return StoredGroup(m_form, childPath(name));
}

void StoredGroup::setAttribute(const std::string &name, const Value &value) const
{
    // A settings dict is shared with its artist, which goes on changing it.
    m_form->m_steps.emplace_back(StoredForm::Attribute{m_path, name, value.deepCopy()});
}

Value StoredGroup::attribute(const std::string &name) const
{
    // Searched from the back, so the latest of several values set under one name is found; the
    // earlier ones stay in the list and are replayed too.
    for (auto it = m_form->m_steps.rbegin(); it != m_form->m_steps.rend(); ++it)
        if (const auto *a = std::get_if<StoredForm::Attribute>(&*it);
            a && a->path == m_path && a->name == name)
            return a->value.deepCopy();
    throw std::out_of_range(m_path + ": the attribute \"" + name + "\" was not stored");
}

StoredForm::StoredForm(std::string rootPath) : m_root(std::move(rootPath)) {}

void StoredForm::put(const std::string &key, frame::Frame frame)
{
    m_steps.emplace_back(PutTable{key, std::move(frame)});
}

void StoredForm::put(const std::string &key, frame::Series series)
{
    m_steps.emplace_back(PutTable{key, std::move(series)});
}

void StoredForm::put(const std::string &key, h5::StreamedFrame frame)
{
    m_steps.emplace_back(PutTable{key, std::move(frame)});
}

void StoredForm::putMade(const std::string &key, std::function<frame::Frame()> make)
{
    m_steps.emplace_back(PutTable{key, std::move(make)});
}

void StoredForm::putMadeSeries(const std::string &key, std::function<frame::Series()> make)
{
    m_steps.emplace_back(PutTable{key, std::move(make)});
}

void StoredForm::write(h5::HDFStore &hf, h5::Group &group) const
{
    // The steps hold full paths built on m_root, so a group at another path would get only the
    // root's own steps while the rest went below m_root.
    if (group.path() != m_root)
        throw std::logic_error("a figure's stored form for " + m_root + " cannot be written at " +
                               group.path());
    // A destructor makes the call, so it also runs when a step below throws.
    struct DropAhead {
        h5::HDFStore &hf;
        ~DropAhead() { hf.dropAhead(); }
    } dropAhead{hf};
    // A pass of its own before the replay, so that a streamed table late in the list can be coded
    // while earlier steps are written.
    for (const Step &step : m_steps)
        if (const auto *t = std::get_if<PutTable>(&step))
            if (const auto *streamed = std::get_if<h5::StreamedFrame>(&t->table))
                hf.codeAhead(t->key, *streamed);

    std::map<std::string, h5::Group> groups; // opened here
    // The root is the caller's own group; another path is opened at its first use and kept.
    // References into a std::map stay valid as later groups are added.
    auto at = [&](const std::string &path) -> h5::Group & {
        if (path == m_root)
            return group;
        auto it = groups.find(path);
        if (it == groups.end())
            it = groups.emplace(path, hf.group(path)).first;
        return it->second;
    };
    for (const Step &step : m_steps) {
        if (const auto *g = std::get_if<MadeGroup>(&step)) {
            h5::Group made = at(g->parent).createGroup(g->name);
            // Keeps the new group open for the steps that follow, in place of one cached earlier
            // under the same path.
            groups.insert_or_assign(made.path(), std::move(made));
        } else if (const auto *a = std::get_if<Attribute>(&step)) {
            at(a->path).setAttribute(a->name, a->value);
        } else {
            const PutTable &t = std::get<PutTable>(step);
            std::visit(
                [&](const auto &table) {
                    using T = std::decay_t<decltype(table)>;
                    // The two function alternatives are called here, so their table is built only
                    // when its step is reached and lives just for the put.
                    if constexpr (std::is_same_v<T, std::function<frame::Frame()>> ||
                                  std::is_same_v<T, std::function<frame::Series()>>)
                        hf.put(t.key, table());
                    else
                        hf.put(t.key, table);
                },
                t.table);
        }
    }
}

std::function<void(h5::HDFStore &, h5::Group &)> formWriter(std::shared_ptr<const StoredForm> form)
{
    // The lambda shares ownership of the form, so the form lives as long as a copy of the function
    // does.
    return [form = std::move(form)](h5::HDFStore &hf, h5::Group &group) { form->write(hf, group); };
}

} // namespace orvane::visualization
