#pragma once

#include <QFile>
#include <QString>

#include "lib/memory/filecontent.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace orvane::fileio {

// A whole file mapped read-only. The map stays valid while any shared owner lives, so channels
// can keep it as their sample store; the file is never written. An empty file maps to an empty
// span. Throws ReadError naming the file when it cannot be opened or mapped. Another program
// may cut the file short while it is mapped: what lies past its new end reads as zeros (see
// memory::guardMapping), which change() tells.
class MappedFile : public std::enable_shared_from_this<MappedFile> {
public:
    static std::shared_ptr<const MappedFile> open(const QString &path);
    // Another owner of this map (every MappedFile is made by open()).
    std::shared_ptr<const MappedFile> shared() const { return shared_from_this(); }
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    std::span<const uint8_t> bytes() const { return {m_data, m_size}; }
    uint64_t size() const { return m_size; }
    const QString &path() const { return m_path; }
    // The open descriptor the map was made from; it stays open while this lives.
    int descriptor() const { return m_file.handle(); }
    // How the file differs on disk from what was mapped, in a sentence naming it; empty when
    // it does not. A file renamed over this one leaves the mapped one whole: no change.
    std::string change() const;
    // The same for its bytes [from, to) alone, or comparing none (see memory::FileContent).
    std::string change(uint64_t from, uint64_t to) const;
    std::string knownChange() const;
    // Before its bytes [from, to) are read, and after a save copied them (memory::FileContent).
    void prepareRead(uint64_t from, uint64_t to) const;
    std::string verify(uint64_t from, uint64_t to) const;

private:
    explicit MappedFile(const QString &path);
    // `how` as the sentence change() gives.
    std::string told(const std::string &how) const;
    QString m_path;
    QFile m_file;
    const uint8_t *m_data = nullptr;
    uint64_t m_size = 0;
    std::unique_ptr<memory::FileContent> m_content;
    uint32_t m_guard = 0;
};

} // namespace orvane::fileio
