/*
 * Writes ZIP archives of stored, uncompressed members and reads the directory of an archive that
 * may begin anywhere in a file. ZipWriter puts down each member as a local header followed by its
 * bytes, either whole through addFile() or between beginMember() and endMember(), and finish()
 * closes the archive with the directory. It keeps m_pos relative to the archive's start m_base,
 * and m_crc as the CRC-32 of the whole archive so far. readZipDirectory() goes the other way, from
 * the end record to the directory to each local header, and checks positions against the archive's
 * length before reading.
 */
#include "utils/orvbase/zipstore.h"

#include "lib/parallel/pool.h"
#include "utils/qtext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace orvane {

namespace {

// Numbers in a ZIP are little-endian, so this one lies in the file as the bytes 50 4b 03 04, "PK"
// first.
constexpr uint32_t kLocalSig = 0x04034b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kEndSig = 0x06054b50;
constexpr uint32_t kEnd64Sig = 0x06064b50;
constexpr uint32_t kLocator64Sig = 0x07064b50;
// All ones in a 32-bit or 16-bit field means that the real value is in a ZIP64 record.
constexpr uint32_t k32 = 0xffffffffu;
constexpr uint16_t k16 = 0xffff;
// Bit 11: names are UTF-8.
constexpr uint16_t kUtf8Flag = 0x0800;
// MS-DOS date and time of 1980-01-01 00:00, the earliest a ZIP can hold.
constexpr uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;

void put16(std::string &s, uint16_t v)
{
    s += char(v & 0xff);
    s += char(v >> 8);
}
void put32(std::string &s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xff);
}
void put64(std::string &s, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        s += char((v >> (8 * i)) & 0xff);
}
// Goes from the last byte to the first, so 50 4b 03 04 gives 0x04034b50 on any machine. n may be
// at most 8.
uint64_t get(const unsigned char *p, int n)
{
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

std::string errnoText()
{
    return std::strerror(errno);
}

void writeAll(int fd, const char *p, size_t n, uint64_t at, const std::string &what)
{
    // pwrite may write less than asked, so the loop goes on from where it stopped. It does not
    // move the descriptor's own offset, which is why the writer's methods seek afterwards.
    while (n) {
        const ssize_t w = ::pwrite(fd, p, n, off_t(at));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("cannot write " + what + ": " + errnoText());
        }
        p += w;
        n -= size_t(w);
        at += uint64_t(w);
    }
}

bool readAll(int fd, char *p, size_t n, uint64_t at)
{
    while (n) {
        const ssize_t r = ::pread(fd, p, n, off_t(at));
        if (r < 0 && errno == EINTR)
            continue;
        // An error and a file that ends too early both give false; a partial read is not reported
        // as success.
        if (r <= 0)
            return false;
        p += r;
        n -= size_t(r);
        at += uint64_t(r);
    }
    return true;
}

} // namespace

uint32_t fileCrc32(int fd, uint64_t offset, uint64_t size, const std::string &what,
                   const std::function<void(uint64_t bytes)> &advanced)
{
    // The CRC of no bytes is 0, and without this return crcs[0] below would not exist.
    if (size == 0)
        return 0;
    constexpr uint64_t block = uint64_t(32) << 20;
    const size_t blocks = size_t((size + block - 1) / block);
    std::vector<uint32_t> crcs(blocks);
    // The blocks can share one descriptor because pread takes its own offset, and each writes only
    // its own slot of `crcs`. `advanced` is called from inside the blocks, so it must bear calls
    // from several threads.
    parallel::run(blocks, [&](size_t i) {
        const uint64_t b = offset + i * block;
        const uint64_t n = std::min(block, offset + size - b);
        // Sized to the block: a project holds many small members, each read here.
        std::vector<char> buf(size_t(std::min<uint64_t>(n, uint64_t(1) << 20)));
        uLong crc = crc32(0, nullptr, 0);
        for (uint64_t done = 0; done < n;) {
            const size_t k = size_t(std::min<uint64_t>(buf.size(), n - done));
            if (!readAll(fd, buf.data(), k, b + done))
                throw std::runtime_error("cannot read " + what + ": " + errnoText());
            crc = crc32(crc, reinterpret_cast<const Bytef *>(buf.data()), uInt(k));
            done += k;
            if (advanced)
                advanced(k);
        }
        crcs[i] = uint32_t(crc);
    });
    // Joins the block CRCs in file order; crc32_combine needs the length of the second part. For
    // 70 MiB there are 3 blocks, joined with lengths 32 and then 6 MiB.
    uLong crc = crcs[0];
    for (size_t i = 1; i < blocks; ++i)
        crc = crc32_combine(crc, crcs[i], z_off_t(std::min(block, size - i * block)));
    return uint32_t(crc);
}

// ---- writer -----------------------------------------------------------------------------

ZipWriter::ZipWriter(int fd, std::string what) : m_fd(fd), m_what(std::move(what))
{
    // The archive begins at the descriptor's current offset, which need not be 0. This fails on a
    // pipe: the file must be seekable, since headers are patched later.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0)
        throw std::runtime_error("cannot write " + m_what + ": " + errnoText());
    m_base = uint64_t(at);
}

void ZipWriter::writeBytes(const std::string &bytes)
{
    writeAll(m_fd, bytes.data(), bytes.size(), m_base + m_pos, m_what);
    // The CRC takes bytes in archive order, so this method is only for appending at m_pos;
    // endMember() patches a header through writeAll() instead.
    m_crc =
        uint32_t(crc32(m_crc, reinterpret_cast<const Bytef *>(bytes.data()), uInt(bytes.size())));
    m_pos += bytes.size();
    ::lseek(m_fd, off_t(m_base + m_pos), SEEK_SET);
}

// The fields local and central headers share, from "version needed" to the name length.
void putCommon(std::string &h, const std::string &name, uint32_t crc, uint16_t extraLength)
{
    put16(h, 45);
    put16(h, kUtf8Flag);
    // Method 0, stored: the member's bytes lie in the archive as they are, which is why the
    // compressed and uncompressed sizes are equal everywhere below.
    put16(h, 0);
    put16(h, 0);
    put16(h, kDosDate);
    put32(h, crc);
    // Both sizes are all ones, which sends a reader to the ZIP64 extra for them.
    put32(h, k32);
    put32(h, k32);
    put16(h, uint16_t(name.size()));
    put16(h, extraLength);
}

// Local headers always carry a ZIP64 extra with the sizes, so that a nested archive's header
// can be written before its size is known and patched in place afterwards.
constexpr uint64_t kZip64LocalExtra = 20;
// The alignment extra of aligning archive tools: its id, then the alignment and zero bytes.
constexpr uint16_t kAlignExtraId = 0xd935;
// Two bytes each for the id, the length and the alignment; a smaller extra cannot be written.
constexpr uint64_t kAlignExtraMin = 6;

ZipWriter::Entry ZipWriter::startEntry(const std::string &name) const
{
    if (name.size() > k16)
        throw std::runtime_error("the member name '" + utf8Head(name, 64) + "...' of " + m_what +
                                 " is longer than 65535 bytes");
    Entry e;
    e.name = name;
    // Counted from the archive's start, not the file's, as the directory needs it.
    e.headerOffset = m_pos;
    // The member's bytes follow 30 fixed header bytes, the name and the ZIP64 extra.
    const uint64_t dataAt = position() + 30 + name.size() + kZip64LocalExtra;
    uint64_t pad = (kZipAlignment - dataAt % kZipAlignment) % kZipAlignment;
    // A gap too small for the alignment extra grows by one whole step: 3 bytes short of the
    // boundary becomes kZipAlignment + 3, which is still aligned.
    if (pad != 0 && pad < kAlignExtraMin)
        pad += kZipAlignment;
    e.padding = uint16_t(pad);
    return e;
}

std::string ZipWriter::localHeader(const Entry &e)
{
    // The length depends only on the name and padding, not on size or CRC. endMember() relies on
    // this to write the final header over the first one.
    std::string h;
    put32(h, kLocalSig);
    putCommon(h, e.name, e.crc, uint16_t(kZip64LocalExtra + e.padding));
    h += e.name;
    put16(h, 0x0001);
    // 16 bytes for two sizes; with the id and this length field that makes the 20 of
    // kZip64LocalExtra.
    put16(h, 16);
    put64(h, e.size);
    put64(h, e.size);
    if (e.padding) {
        put16(h, kAlignExtraId);
        // An extra's length leaves out its own 4 bytes of id and length. Padding 10 gives length
        // 6: 2 bytes of alignment and 4 zeros.
        put16(h, uint16_t(e.padding - 4));
        put16(h, uint16_t(kZipAlignment));
        h.append(e.padding - kAlignExtraMin, '\0');
    }
    return h;
}

void ZipWriter::copyFrom(int src, uint64_t size)
{
    uint64_t done = 0;
    off_t in = 0;
    off_t out = off_t(m_base + m_pos);
    while (done < size) {
        // Works on its own offsets, leaving those of both descriptors alone. The caller must add
        // the copied bytes to m_crc.
        const ssize_t n = ::copy_file_range(src, &in, m_fd, &out, size_t(size - done), 0);
        if (n > 0) {
            done += uint64_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The kernel cannot copy between these files: copy through a buffer.
        std::vector<char> buf(size_t(4) << 20);
        // Goes on from `done`, keeping what the kernel has copied. A return of 0 also leads here,
        // and if the source has become shorter, readAll() fails and the copy ends in an exception.
        while (done < size) {
            const size_t k = size_t(std::min<uint64_t>(buf.size(), size - done));
            if (!readAll(src, buf.data(), k, done))
                throw std::runtime_error("cannot read a member of " + m_what + ": " + errnoText());
            writeAll(m_fd, buf.data(), k, m_base + m_pos + done, m_what);
            done += k;
        }
    }
    m_pos += size;
    ::lseek(m_fd, off_t(m_base + m_pos), SEEK_SET);
}

void ZipWriter::addFile(const std::string &name, const std::string &path)
{
    const int src = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (src < 0)
        throw std::runtime_error("cannot add '" + name + "' to " + m_what + ": " + errnoText());
    // Closes the source on every way out, exceptions included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{src};
    struct stat st {};
    if (::fstat(src, &st) != 0)
        throw std::runtime_error("cannot add '" + name + "' to " + m_what + ": " + errnoText());
    Entry e = startEntry(name);
    e.size = uint64_t(st.st_size);
    // The CRC is needed before the header is written, so the file is read once here and again for
    // the copy; it must not change in between.
    e.crc = fileCrc32(src, 0, e.size, "'" + path + "'");
    writeBytes(localHeader(e));
    copyFrom(src, e.size);
    // Adds the member's bytes to the archive's CRC by calculation, without reading them a third
    // time.
    m_crc = uint32_t(crc32_combine(m_crc, e.crc, z_off_t(e.size)));
    m_entries.push_back(e);
}

void ZipWriter::beginMember(const std::string &name)
{
    if (m_open)
        throw std::logic_error("a member of " + m_what + " is still open");
    Entry e = startEntry(name);
    // Saved before the header goes out: its bytes will change in endMember(), so the CRC must be
    // resumed from this point.
    m_prefixCrc = m_crc;
    // Leaves the descriptor's offset just after the header, where the caller's own bytes belong.
    // m_pos stays there until endMember() moves it.
    writeBytes(localHeader(e));
    m_entries.push_back(e);
    m_open = true;
}

void ZipWriter::endMember(uint64_t size, uint32_t crc)
{
    if (!m_open)
        throw std::logic_error("no member of " + m_what + " is open");
    Entry &e = m_entries.back();
    // Size and CRC come from the caller, who wrote the bytes, and are taken as given.
    e.size = size;
    e.crc = crc;
    const std::string header = localHeader(e);
    writeAll(m_fd, header.data(), header.size(), m_base + e.headerOffset, m_what);
    // The running CRC: what came before the header, the patched header, the member's bytes.
    m_crc = uint32_t(
        crc32(m_prefixCrc, reinterpret_cast<const Bytef *>(header.data()), uInt(header.size())));
    m_crc = uint32_t(crc32_combine(m_crc, crc, z_off_t(size)));
    // Steps over the member's bytes, which did not pass through writeBytes().
    m_pos = e.headerOffset + header.size() + size;
    ::lseek(m_fd, off_t(m_base + m_pos), SEEK_SET);
    m_open = false;
}

void ZipWriter::finish(const std::string &comment)
{
    if (m_open)
        throw std::logic_error("a member of " + m_what + " is still open");
    if (comment.size() > 0xffff)
        throw std::runtime_error("the comment of " + m_what + " is longer than 65535 bytes");
    // Relative to the archive's start, like the header offsets, so the archive stays valid when
    // nested in another file.
    const uint64_t cdStart = m_pos;
    std::string cd;
    for (const Entry &e : m_entries) {
        std::string ex;
        put16(ex, 0x0001);
        // Three 8-byte values, in the order the format fixes: uncompressed size, compressed size,
        // header offset. All three are present because their 32-bit fields are all ones.
        put16(ex, 24);
        put64(ex, e.size);
        put64(ex, e.size);
        put64(ex, e.headerOffset);
        put32(cd, kCentralSig);
        put16(cd, (3 << 8) | 45); // made by Unix, version 4.5
        putCommon(cd, e.name, e.crc, uint16_t(ex.size()));
        put16(cd, 0);
        put16(cd, 0);
        put16(cd, 0);
        // The Unix mode goes in the upper 16 bits: a regular file, rw-r--r--.
        put32(cd, 0100644u << 16);
        put32(cd, k32);
        cd += e.name;
        cd += ex;
    }
    writeBytes(cd);
    const uint64_t cdSize = m_pos - cdStart;
    const uint64_t n = m_entries.size();
    std::string end;
    // The comparison is >= because the all-ones value is itself the marker: exactly 65535 members
    // already need the ZIP64 records.
    const bool zip64 = n >= k16 || cdStart >= k32 || cdSize >= k32;
    if (zip64) {
        const uint64_t end64At = m_pos;
        put32(end, kEnd64Sig);
        // The length of the rest of the record: 56 bytes less the signature and this field, 12
        // together.
        put64(end, 44);
        put16(end, (3 << 8) | 45);
        put16(end, 45);
        put32(end, 0);
        put32(end, 0);
        put64(end, n);
        put64(end, n);
        put64(end, cdSize);
        put64(end, cdStart);
        put32(end, kLocator64Sig);
        put32(end, 0);
        // The locator points back to the ZIP64 end record, which a reader could not find
        // otherwise.
        put64(end, end64At);
        put32(end, 1);
    }
    put32(end, kEndSig);
    put16(end, 0);
    put16(end, 0);
    // Values too large are capped to the marker: 70000 members give 65535 here and 70000 in the
    // ZIP64 record.
    put16(end, uint16_t(std::min<uint64_t>(n, k16)));
    put16(end, uint16_t(std::min<uint64_t>(n, k16)));
    put32(end, uint32_t(std::min<uint64_t>(cdSize, k32)));
    put32(end, uint32_t(std::min<uint64_t>(cdStart, k32)));
    put16(end, uint16_t(comment.size()));
    end += comment;
    writeBytes(end);
}

// ---- reader -----------------------------------------------------------------------------

ZipDirectory readZipDirectory(int fd, uint64_t offset, uint64_t length, const std::string &what)
{
    auto fail = [&](const std::string &why) -> std::runtime_error {
        return std::runtime_error(what + " is not a readable ZIP archive: " + why);
    };
    // Tests `at` first and then subtracts, so a huge offset from a damaged archive cannot wrap
    // around. The test also comes before the buffer is allocated, so a false length does not ask
    // for more memory than the archive is long.
    auto readAt = [&](uint64_t at, size_t n, const char *record) {
        if (at > length || n > length - at)
            throw fail(std::string("the ") + record + " lies past the end of the archive");
        std::string buf(n, '\0');
        if (!readAll(fd, buf.data(), n, offset + at))
            throw fail(std::string("the ") + record + " cannot be read");
        return buf;
    };
    if (length < 22)
        throw fail("it is shorter than an end record");
    // The end record has 22 fixed bytes and a comment of at most 65535, so it must start within
    // this tail.
    const size_t tail = size_t(std::min<uint64_t>(length, 22 + 0xffff));
    const std::string t = readAt(length - tail, tail, "end record");
    size_t endAt = std::string::npos;
    // Searches backwards from the last place the record fits: with a tail of 100 bytes, from 78.
    // The comment length must lead exactly to the archive's end, which rules out most chance
    // signatures inside a comment; it also means that extra bytes after the archive are refused.
    for (size_t i = tail - 22 + 1; i-- > 0;) {
        const auto *p = reinterpret_cast<const unsigned char *>(t.data() + i);
        if (get(p, 4) == kEndSig && i + 22 + get(p + 20, 2) == tail) {
            endAt = i;
            break;
        }
    }
    if (endAt == std::string::npos)
        throw fail("no end record");
    const auto *e = reinterpret_cast<const unsigned char *>(t.data() + endAt);
    ZipDirectory dir;
    dir.comment = t.substr(endAt + 22, size_t(get(e + 20, 2)));
    uint64_t count = get(e + 10, 2), cdSize = get(e + 12, 4), cdStart = get(e + 16, 4);
    const uint64_t endPos = length - tail + endAt;
    // One marker is enough to take all three values from the ZIP64 record. Its locator is the 20
    // bytes right before the end record.
    if (count == k16 || cdSize == k32 || cdStart == k32) {
        if (endPos < 20)
            throw fail("the ZIP64 locator is missing");
        const std::string loc = readAt(endPos - 20, 20, "ZIP64 locator");
        const auto *l = reinterpret_cast<const unsigned char *>(loc.data());
        if (get(l, 4) != kLocator64Sig)
            throw fail("the ZIP64 locator is missing");
        const std::string r = readAt(get(l + 8, 8), 56, "ZIP64 end record");
        const auto *q = reinterpret_cast<const unsigned char *>(r.data());
        if (get(q, 4) != kEnd64Sig)
            throw fail("the ZIP64 end record is damaged");
        count = get(q + 32, 8);
        cdSize = get(q + 40, 8);
        cdStart = get(q + 48, 8);
    }
    // Each entry takes at least 46 bytes, so an impossible count is refused before the loop. The
    // bound is slightly loose (460 bytes let 11 pass); the checks in the loop catch the rest.
    if (count > cdSize / 46 + 1)
        throw fail("the directory claims " + std::to_string(count) + " members in " +
                   std::to_string(cdSize) + " bytes");
    const std::string cd = readAt(cdStart, size_t(cdSize), "central directory");
    size_t at = 0;
    for (uint64_t i = 0; i < count; ++i) {
        // `at` never exceeds cd.size(), because the lengths are checked below before it advances,
        // so this subtraction cannot wrap.
        if (cd.size() - at < 46)
            throw fail("the central directory ends inside member " + std::to_string(i));
        const auto *c = reinterpret_cast<const unsigned char *>(cd.data() + at);
        if (get(c, 4) != kCentralSig)
            throw fail("member " + std::to_string(i) + " of the central directory is damaged");
        const size_t nameLen = size_t(get(c + 28, 2)), extraLen = size_t(get(c + 30, 2)),
                     commentLen = size_t(get(c + 32, 2));
        if (cd.size() - at - 46 < nameLen + extraLen + commentLen)
            throw fail("member " + std::to_string(i) + " runs past the central directory");
        ZipMember m;
        m.name = cd.substr(at + 46, nameLen);
        // Reported as found; a compressed member is not refused here.
        m.method = uint16_t(get(c + 10, 2));
        m.crc = uint32_t(get(c + 16, 4));
        m.size = get(c + 20, 4);
        m.uncompressedSize = get(c + 24, 4);
        uint64_t headerOffset = get(c + 42, 4);
        // ZIP64 extra: the fields that are all ones, in the order the format gives them.
        const auto *x = c + 46 + nameLen;
        // Extras other than ZIP64 are skipped by their length, and up to 3 leftover bytes are
        // ignored.
        for (size_t k = 0; k + 4 <= extraLen;) {
            const uint64_t id = get(x + k, 2), len = get(x + k + 2, 2);
            if (k + 4 + len > extraLen)
                throw fail("an extra field of '" + m.name + "' is damaged");
            if (id == 1) {
                size_t f = k + 4;
                auto field = [&](uint64_t &v) {
                    // A field that fits in 32 bits has no value in the extra, so `f` must not
                    // advance for it: if only the header offset is all ones, it is the first value
                    // there.
                    if (v != k32)
                        return;
                    if (f + 8 > k + 4 + len)
                        throw fail("the ZIP64 field of '" + m.name + "' is short");
                    v = get(x + f, 8);
                    f += 8;
                };
                field(m.uncompressedSize);
                field(m.size);
                field(headerOffset);
            }
            k += 4 + size_t(len);
        }
        const std::string lh = readAt(headerOffset, 30, "local header");
        const auto *h = reinterpret_cast<const unsigned char *>(lh.data());
        if (get(h, 4) != kLocalSig)
            throw fail("the local header of '" + m.name + "' is damaged");
        // The name and extra lengths come from the local header because they may differ from the
        // directory's: ZipWriter puts the alignment padding only in the local one.
        const uint64_t dataAt = headerOffset + 30 + get(h + 26, 2) + get(h + 28, 2);
        if (dataAt > length || m.size > length - dataAt)
            throw fail("the bytes of '" + m.name + "' run past the end of the archive");
        // Counted from the start of the file, unlike the offsets inside the archive, so it can be
        // passed to pread directly.
        m.dataOffset = offset + dataAt;
        dir.members.push_back(std::move(m));
        at += 46 + nameLen + extraLen + commentLen;
    }
    return dir;
}

} // namespace orvane
