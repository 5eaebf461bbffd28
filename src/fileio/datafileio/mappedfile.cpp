#include "fileio/datafileio/mappedfile.h"

#include "fileio/datafileio/bytereader.h"
#include "lib/memory/pages.h"

#include <cerrno>
#include <cstring>

namespace orvane::fileio {

MappedFile::MappedFile(const QString &path) : m_path(path), m_file(path) {}

MappedFile::~MappedFile()
{
    memory::unguardMapping(m_guard);
    m_content.reset();
    if (m_data)
        memory::unmap(const_cast<uint8_t *>(m_data), m_size);
}

std::shared_ptr<const MappedFile> MappedFile::open(const QString &path)
{
    std::shared_ptr<MappedFile> f(new MappedFile(path));
    if (!f->m_file.open(QIODevice::ReadOnly))
        throw ReadError(path.toStdString() + ": cannot open the file (" +
                        f->m_file.errorString().toStdString() + ")");
    const auto opened = memory::fileState(f->m_file.handle());
    f->m_size = opened ? opened->size : uint64_t(f->m_file.size());
    f->m_content = std::make_unique<memory::FileContent>(f->m_file.handle(), 0, f->m_size);
    if (f->m_size == 0)
        return f;
    // Read-only: a writable private map is charged against the commit limit in full, so a
    // recording larger than memory and swap could not be mapped at all.
    void *p = memory::mapFile(f->m_file.handle(), 0, f->m_size, memory::Access::Read, false);
    if (!p)
        throw ReadError(path.toStdString() + ": cannot map the file (" + std::strerror(errno) +
                        ")");
    // The viewer scans traces front to back.
    memory::adviseSequential(p, f->m_size);
    f->m_data = static_cast<const uint8_t *>(p);
    f->m_guard = memory::guardMapping(p, f->m_size);
    return f;
}

std::string MappedFile::change() const
{
    return told(m_content ? m_content->change() : std::string());
}

std::string MappedFile::change(uint64_t from, uint64_t to) const
{
    return told(m_content ? m_content->change(from, to) : std::string());
}

std::string MappedFile::knownChange() const
{
    return told(m_content ? m_content->knownChange() : std::string());
}

void MappedFile::prepareRead(uint64_t from, uint64_t to) const
{
    if (m_content)
        m_content->prepareRead(from, to);
}

std::string MappedFile::verify(uint64_t from, uint64_t to) const
{
    return told(m_content ? m_content->verify(from, to) : std::string());
}

std::string MappedFile::told(const std::string &how) const
{
    // Pages read past the end of the file while it was short hold zeros for good.
    if (how.empty() && memory::guardedFaults(m_guard))
        return told("was cut short while its samples were read");
    return how.empty() ? how
                       : "'" + m_path.toStdString() + "' changed on disk since it was opened (it " +
                             how + "): its samples not yet read cannot be read";
}

} // namespace orvane::fileio
