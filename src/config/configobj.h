#pragma once

#include "lib/value/value.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace orvane::config {

// A settings-file error: names the file and, for a syntax error, the line.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One section of a settings file in the configobj dialect: ordered scalar keys (a value is a
// text, or a list of texts for comma lists; code may also store numbers, which are written
// as Python's str() of them) followed by ordered sub-sections. Comments above each entry
// and after it on its line are kept so that a rewrite keeps the file's layout.
class ConfigSection {
public:
    ConfigSection() = default;
    ConfigSection(const ConfigSection &other);
    ConfigSection &operator=(const ConfigSection &other);
    ConfigSection(ConfigSection &&) noexcept = default;
    ConfigSection &operator=(ConfigSection &&) noexcept = default;
    // A section with these keys, in this order (no comments).
    ConfigSection(std::initializer_list<std::pair<std::string, Value>> entries);

    // Scalars.
    bool contains(const std::string &key) const;
    const Value *get(const std::string &key) const; // nullptr when missing
    // The value as text: a list joins its items with ", "; a missing key gives `fallback`.
    std::string text(const std::string &key, const std::string &fallback = {}) const;
    void set(const std::string &key, Value value); // a new key goes last
    bool erase(const std::string &key);
    std::vector<std::string> keys() const;

    // Sub-sections.
    ConfigSection *section(const std::string &name);
    const ConfigSection *section(const std::string &name) const;
    // Replaces a whole sub-section (keeping its place) or appends a new one.
    ConfigSection &setSection(const std::string &name, ConfigSection section);
    std::vector<std::string> sectionNames() const;

    bool operator==(const ConfigSection &other) const; // keys, values and order; no comments

private:
    friend class ConfigObj;
    struct Scalar {
        std::string key;
        Value value;
        std::vector<std::string> comments; // lines above the key
        std::string inlineComment;         // "#..." after the value
    };
    struct Sub {
        std::string name;
        std::unique_ptr<ConfigSection> section;
        std::vector<std::string> comments;
        std::string inlineComment;
    };
    std::vector<Scalar> m_scalars;
    std::vector<Sub> m_sections;
};

// A whole settings file: the root section (whose sub-sections are the file's [sections]),
// its opening and closing comments, and how it was written (indentation, line ends, BOM).
class ConfigObj {
public:
    ConfigObj() = default;
    // Reads `filename` when it exists; a missing file gives an empty object bound to it.
    // Throws ConfigError naming the file and line for a file that is not in the dialect.
    explicit ConfigObj(std::string filename);

    static ConfigObj parse(const std::string &text, const std::string &nameForErrors = {});
    std::string serialize() const;

    const std::string &filename() const { return m_filename; }
    void setFilename(std::string name) { m_filename = std::move(name); }

    ConfigSection &root() { return m_root; }
    const ConfigSection &root() const { return m_root; }

    // Writes the whole object to its file through a temporary renamed over it.
    // Throws ConfigError when there is no file name or the file cannot be written.
    void write() const;

private:
    void writeSection(const ConfigSection &section, int depth, std::vector<std::string> &out) const;

    std::string m_filename;
    ConfigSection m_root;
    std::vector<std::string> m_initialComment;
    std::vector<std::string> m_finalComment;
    std::string m_indent;       // empty until a parsed file shows its indentation
    bool m_indentKnown = false; // false: configobj's default of four blanks
    std::string m_newline = "\n";
    bool m_bom = false;
};

// configobj's quoting of one value for writing (lists as comma lists).
std::string quoteConfigValue(const Value &value);

} // namespace orvane::config
