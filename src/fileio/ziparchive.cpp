/*
 * Opens a zip held in memory through libzip and hands out its members as strings. Whole reads and
 * prefix reads share one inflating loop, but only whole reads are charged to a budget that the
 * constructor derives from the archive's size. That budget is shared state that changes even in
 * const calls, so each successful whole read leaves less for the next.
 */
#include "fileio/ziparchive.h"

#include "fileio/datafileio/bytereader.h"
#include "lib/memory/processusage.h"

#include <algorithm>

#include <zip.h>

namespace orvane::fileio {

ZipArchive::ZipArchive(std::span<const uint8_t> bytes, std::string label)
    : m_label(std::move(label))
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer's ownership with the caller: libzip reads from it in place, so the
    // bytes must outlive this object.
    zip_source_t *src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (src)
        m_zip = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!m_zip) {
        // Only a successful open takes over the source, so after a failure it must be freed here.
        if (src)
            zip_source_free(src);
        // Copied first, because the message belongs to the error that the next line tears down.
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ReadError(m_label + ": not a readable zip archive (" + why + ")");
    }
    zip_error_fini(&error);
    // A 1,000-byte archive gets 1,032,000 + 1,048,576 = 2,080,576 bytes.
    m_budget = uint64_t(bytes.size()) * 1032 + (uint64_t(1) << 20);
}

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

std::vector<std::string> ZipArchive::names() const
{
    std::vector<std::string> out;
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char *name = zip_get_name(m_zip, zip_uint64_t(i), 0))
            out.emplace_back(name);
    return out;
}

bool ZipArchive::contains(const std::string &name) const
{
    return zip_name_locate(m_zip, name.c_str(), 0) >= 0;
}

std::string ZipArchive::read(const std::string &name, uint64_t maxBytes) const
{
    const uint64_t cap = std::min(maxBytes, m_budget);
    zip_stat_t st;
    zip_stat_init(&st);
    // An unknown member or unrecorded size skips these early checks; inflate() then reports the
    // missing member or enforces the cap on real bytes.
    if (zip_stat(m_zip, name.c_str(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        if (st.size > cap)
            throw ReadError(m_label + ": member \"" + name + "\" says it inflates to " +
                            std::to_string(st.size) + " bytes, more than the " +
                            std::to_string(cap) + " this archive may give");
        const double available = memory::availableMemoryBytes();
        if (available > 0 && double(st.size) > available)
            throw ReadError(m_label + ": member \"" + name + "\" says it inflates to " +
                            std::to_string(st.size) + " bytes, more than the " +
                            std::to_string(uint64_t(available)) +
                            " bytes of memory the machine has free");
    }
    std::string out = inflate(name, cap, true);
    // Cannot wrap below zero, since inflate() returns at most cap bytes and cap never exceeds the
    // budget.
    m_budget -= out.size();
    return out;
}

std::string ZipArchive::head(const std::string &name, size_t n) const
{
    return inflate(name, n, false);
}

std::string ZipArchive::inflate(const std::string &name, uint64_t maxBytes, bool whole) const
{
    zip_file_t *f = zip_fopen(m_zip, name.c_str(), 0);
    if (!f)
        throw ReadError(m_label + ": member \"" + name + "\" cannot be read (" +
                        zip_strerror(m_zip) + ")");
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> guard(f, &zip_fclose);
    std::string out;
    char buf[1 << 16];
    for (;;) {
        // A whole read asks for full buffers even near the limit, so that an excess byte shows up
        // and throws instead of being cut off silently. A prefix read asks only for what remains:
        // for 100,000 bytes, a full first read of 65,536 leaves 34,464, then 0 ends the loop.
        const uint64_t want =
            whole ? sizeof buf : std::min<uint64_t>(sizeof buf, maxBytes - out.size());
        if (want == 0)
            break;
        const zip_int64_t n = zip_fread(f, buf, want);
        if (n < 0)
            throw ReadError(m_label + ": member \"" + name + "\" is damaged (" +
                            zip_file_strerror(f) + ")");
        if (n == 0)
            break;
        if (out.size() + uint64_t(n) > maxBytes)
            throw ReadError(m_label + ": member \"" + name + "\" inflates past " +
                            std::to_string(maxBytes) + " bytes");
        out.append(buf, size_t(n));
    }
    return out;
}

} // namespace orvane::fileio
