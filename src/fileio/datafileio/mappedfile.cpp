#include "fileio/datafileio/mappedfile.h"

#include "fileio/datafileio/bytereader.h"

#include <sys/mman.h>

namespace orvane::fileio {

MappedFile::MappedFile(const QString &path) : m_path(path), m_file(path) {}

MappedFile::~MappedFile()
{
    if (m_data)
        m_file.unmap(const_cast<uint8_t *>(m_data));
}

std::shared_ptr<const MappedFile> MappedFile::open(const QString &path)
{
    std::shared_ptr<MappedFile> f(new MappedFile(path));
    if (!f->m_file.open(QIODevice::ReadOnly))
        throw ReadError(path.toStdString() + ": cannot open the file (" +
                        f->m_file.errorString().toStdString() + ")");
    f->m_size = uint64_t(f->m_file.size());
    if (f->m_size == 0)
        return f;
    uchar *p = f->m_file.map(0, qint64(f->m_size), QFileDevice::MapPrivateOption);
    if (!p)
        throw ReadError(path.toStdString() + ": cannot map the file (" +
                        f->m_file.errorString().toStdString() + ")");
    // The viewer scans traces front to back.
    ::madvise(p, f->m_size, MADV_SEQUENTIAL);
    f->m_data = p;
    return f;
}

} // namespace orvane::fileio
