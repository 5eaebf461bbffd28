#pragma once

#include <string>

namespace orvane::io {

// A save that replaces `target` only when it is complete. The new content goes to a
// temporary file beside the target (same folder, so the rename is atomic), created with the
// replaced file's permissions or, for a new file, as open(2) would create it. commit()
// renames it over the target; a ReplaceFile that is never committed removes its
// temporary and leaves the target as it was.
class ReplaceFile {
public:
    enum class Creation {
        Now,      // the temporary exists, empty, when the constructor returns
        ByWriter, // only its name is chosen; the writer creates it exclusively (O_EXCL)
    };

    // Throws std::runtime_error when no temporary can be created beside `target`.
    explicit ReplaceFile(const std::string &target, Creation how = Creation::Now);
    ~ReplaceFile();

    ReplaceFile(ReplaceFile &&other) noexcept;
    ReplaceFile &operator=(ReplaceFile &&other) noexcept;
    ReplaceFile(const ReplaceFile &) = delete;
    ReplaceFile &operator=(const ReplaceFile &) = delete;

    // Where the writer puts the new content; empty once committed or discarded.
    const std::string &tempPath() const { return m_temp; }
    const std::string &target() const { return m_target; }

    // Renames the temporary over the target. On failure the temporary is removed, the target
    // is untouched, and std::runtime_error says why.
    void commit();
    // Removes the temporary; the target stays as it was.
    void discard() noexcept;

private:
    std::string m_target;
    std::string m_temp;
    // The temporary's entry in the save journal, when there is one.
    std::string m_note;
    // The replaced file's permission bits, given to a temporary its writer created.
    int m_mode = -1;
};

// A folder beside `target` in which a save assembles the parts of its file; it goes, with
// what it holds, when the object does. Named as ReplaceFile names its temporaries, so one that
// an ended process left is found and removed as they are.
class ScratchFolder {
public:
    // Throws std::runtime_error when the folder cannot be created.
    explicit ScratchFolder(const std::string &target);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::string &path() const { return m_path; }

private:
    std::string m_path;
    std::string m_note;
};

// Saves note every temporary they hold in the folder `journal` while they run (one entry each,
// gone when the save ends), so that a start after a process was ended mid-save (the file-size
// limit's SIGXFSZ, a kill, a crash) finds what it left wherever that was. Set once at start,
// before any save; the empty text, the default, notes nothing.
void setSaveJournal(const std::string &journal);
// Removes the noted temporaries of processes that no longer run, and their entries; returns
// how many temporaries were removed.
int removeAbandonedTemporaries();

} // namespace orvane::io
