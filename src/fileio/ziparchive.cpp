#include "fileio/ziparchive.h"

#include "fileio/datafileio/bytereader.h"

#include <zip.h>

namespace orvane::fileio {

ZipArchive::ZipArchive(std::span<const uint8_t> bytes, std::string label)
    : m_label(std::move(label))
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (src)
        m_zip = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!m_zip) {
        if (src)
            zip_source_free(src);
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ReadError(m_label + ": not a readable zip archive (" + why + ")");
    }
    zip_error_fini(&error);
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
    zip_file_t *f = zip_fopen(m_zip, name.c_str(), 0);
    if (!f)
        throw ReadError(m_label + ": member \"" + name + "\" cannot be read (" +
                        zip_strerror(m_zip) + ")");
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> guard(f, &zip_fclose);
    std::string out;
    char buf[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_fread(f, buf, sizeof buf);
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
