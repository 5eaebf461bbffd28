// The README's list of windows against the menus: every menu path it names ("Data > View
// Data", "Plot > SNS plot > PairPlot") is an entry of the main window's menu tables, and what
// it says the workbench does not do names none of the windows it has.
#include "widget/workspacewidget.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

using namespace orvane::gui;

namespace {

std::string readme()
{
    std::ifstream in(ORVANE_SOURCE_DIR "/README.md");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text from the heading `title` to the next heading of its level or above.
std::string section(const std::string &text, const std::string &title)
{
    const size_t at = text.find("\n" + title + "\n");
    if (at == std::string::npos)
        return {};
    const size_t level = title.find(' ');
    size_t end = at + title.size() + 2;
    while (true) {
        end = text.find("\n#", end);
        if (end == std::string::npos)
            return text.substr(at);
        const size_t hashes = text.find_first_not_of('#', end + 1) - end - 1;
        if (hashes <= level)
            return text.substr(at, end - at);
        ++end;
    }
}

std::vector<std::string> split(const std::string &path)
{
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        const size_t sep = path.find(" > ", from);
        parts.push_back(path.substr(from, sep - from));
        if (sep == std::string::npos)
            return parts;
        from = sep + 3;
    }
}

// Whether "Menu > Submenu > Entry" walks the menu tables (the last part a menu or an action).
bool inMenus(const std::string &path)
{
    std::vector<const MenuRow *> menus;
    for (const auto *t :
         {&WorkspaceTables::menuBarmenu(), &WorkspaceTables::menuBarsubmenus(),
          &WorkspaceTables::menufiggroupmenu(), &WorkspaceTables::menuanalysismenu()})
        for (const MenuRow &r : *t)
            menus.push_back(&r);
    std::string parent = "menubar";
    const std::vector<std::string> parts = split(path);
    for (size_t i = 0; i < parts.size(); ++i) {
        const MenuRow *found = nullptr;
        for (const MenuRow *m : menus)
            if (m->parent == parent && m->caption == parts[i])
                found = m;
        if (found) {
            parent = found->obname;
            continue;
        }
        if (i + 1 != parts.size())
            return false;
        for (const auto *t : {&WorkspaceTables::actions(), &WorkspaceTables::hiddenactions()})
            for (const ActionRow &r : *t)
                if (r.caption && r.menu && r.menu == parent && r.caption == parts[i])
                    return true;
        return false;
    }
    return true;
}

} // namespace

TEST(Readme, windowsOpenFromTheMenusTheyName)
{
    const std::string text = readme();
    const std::string windows = section(text, "### The windows");
    ASSERT_FALSE(windows.empty());
    // Menu paths are set in emphasis, each on one line.
    static const std::regex path(R"(\*([A-Z][^*\n]* > [^*\n]+)\*)");
    size_t checked = 0;
    for (auto it = std::sregex_iterator(windows.begin(), windows.end(), path);
         it != std::sregex_iterator(); ++it) {
        const std::string p = (*it)[1].str();
        EXPECT_TRUE(inMenus(p)) << "the README names the menu entry \"" << p
                                << "\", which the menus do not have";
        ++checked;
    }
    EXPECT_GE(checked, 15u);
    // The same check holds for the entries the refusals name.
    const std::string refusals = section(text, "## What it does not do");
    ASSERT_FALSE(refusals.empty());
    for (auto it = std::sregex_iterator(refusals.begin(), refusals.end(), path);
         it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(inMenus((*it)[1].str())) << (*it)[1].str();
}

TEST(Readme, refusalsNameNoWindowItHas)
{
    const std::string text = readme();
    const std::string windows = section(text, "### The windows");
    const std::string refusals = section(text, "## What it does not do");
    for (const char *stale : {"not built", "not yet", "say so in a message box"})
        EXPECT_EQ(refusals.find(stale), std::string::npos) << stale;
    static const std::regex name(R"(\n- \*\*([^*]+)\*\*)");
    size_t names = 0;
    for (auto it = std::sregex_iterator(windows.begin(), windows.end(), name);
         it != std::sregex_iterator(); ++it, ++names) {
        std::string lower = (*it)[1].str();
        for (char &c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        std::string said = refusals;
        for (char &c : said)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(said.find(lower), std::string::npos)
            << "\"What it does not do\" names the window \"" << (*it)[1].str() << "\"";
    }
    EXPECT_GE(names, 15u);
}
