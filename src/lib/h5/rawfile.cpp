#include "lib/h5/rawfile_p.h"
#include "lib/h5/windowfile.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvane::h5 {

uint64_t littleEndian(const char *p, size_t n)
{
    uint64_t v = 0;
    for (size_t i = n; i-- > 0;)
        v = (v << 8) | uint8_t(p[i]);
    return v;
}

RawFile::RawFile(hid_t object, const std::string &what) : m_file(H5Iget_file_id(object), H5Fclose)
{
    check(m_file.id(), "file of " + what);
    Handle fcpl = plistHandle(H5Fget_create_plist(m_file.id()), "creation list of the file");
    hsize_t userBlock = 0;
    check(H5Pget_sizes(fcpl.id(), &m_facts.addressBytes, &m_facts.lengthBytes),
          "address sizes of the file");
    check(H5Pget_userblock(fcpl.id(), &userBlock), "user block of the file");
    if (m_facts.addressBytes < 2 || m_facts.addressBytes > 8 || m_facts.lengthBytes < 2 ||
        m_facts.lengthBytes > 8)
        throw Error("the file of " + what + " has address sizes this store does not read");
    check(H5Pget_sym_k(fcpl.id(), &m_facts.groupInternalK, &m_facts.groupLeafK),
          "group sizes of the file");
    if (m_facts.groupInternalK == 0 || m_facts.groupLeafK == 0)
        throw Error("the file of " + what + " has group sizes this store does not read");
    m_facts.base = userBlock;
    hsize_t size = 0;
    check(H5Fget_filesize(m_file.id(), &size), "size of the file of " + what);
    m_facts.size = size;
    unsigned intent = 0;
    check(H5Fget_intent(m_file.id(), &intent), "access mode of the file of " + what);
    if (intent & H5F_ACC_RDWR)
        check(H5Fflush(m_file.id(), H5F_SCOPE_LOCAL), "flush the file of " + what);
    Handle fapl = plistHandle(H5Fget_access_plist(m_file.id()), "access list of the file");
    const hid_t driver = H5Pget_driver(fapl.id());
    void *handle = nullptr;
    check(H5Fget_vfd_handle(m_file.id(), fapl.id(), &handle), "file handle of " + what);
    if (driver == H5FD_CORE)
        m_facts.image = *static_cast<const unsigned char *const *>(handle);
    else if (driver == H5FD_SEC2)
        m_facts.fd = *static_cast<const int *>(handle);
    else if (driver == windowDriver()) {
        const auto *w = static_cast<const WindowHandle *>(handle);
        m_facts.fd = w->fd;
        m_facts.fdOffset = w->offset;
    } else
        throw Error(what + " is in a file opened by a driver this store does not read");
}

RawFile RawFile::of(const Object &object, const std::string &what)
{
    if (const std::shared_ptr<const FileFacts> facts = object.fileFacts())
        return RawFile(*facts);
    return RawFile(object.id(), what);
}

namespace {
// n bytes at `at` of an open file; false when they are not all there.
bool readAt(int fd, uint64_t at, size_t n, char *out)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, out + done, n - done, off_t(at + done));
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}
} // namespace

std::string RawFile::read(uint64_t at, size_t n, const std::string &what) const
{
    std::string out(n, '\0');
    read(at, n, out.data(), what);
    return out;
}

void RawFile::read(uint64_t at, size_t n, char *out, const std::string &what) const
{
    const FileFacts &f = m_facts;
    if (at > f.size || f.base > f.size - at || n > f.size - f.base - at)
        throw Error(what + " points past the end of the file");
    const uint64_t pos = f.base + at;
    if (f.image) {
        std::memcpy(out, f.image + pos, n);
        return;
    }
    if (!readAt(f.fd, f.fdOffset + pos, n, out))
        throw Error(what + " cannot be read from the file");
}

namespace {

constexpr uint16_t kContinuation = 0x10;
constexpr uint16_t kAttribute = 0x0c;
constexpr uint16_t kAttributeInfo = 0x15;
constexpr uint16_t kDataspace = 0x01;
constexpr uint16_t kDatatype = 0x03;
constexpr uint16_t kLayout = 0x08;
constexpr uint16_t kSymbolTable = 0x11;
constexpr uint64_t kFreeListEnd = 1;
constexpr size_t kMaxChunk = size_t(64) << 20;
constexpr size_t kMaxChunks = 4096;

uint64_t align8(uint64_t n)
{
    return (n + 7) / 8 * 8;
}

// How far a datatype's encoding reaches, and the element size HDF5 sizes an attribute's value
// by once it has decoded it. A type HDF5 refuses by itself (a version or class it does
// not know) ends the walk undecodable: HDF5 reads nothing past it.
struct TypeExtent {
    uint64_t bytes = 0;
    uint64_t element = 0;
    bool decodable = true;
};

constexpr int kMaxTypeDepth = 32;
constexpr uint64_t kMaxElement = uint64_t(1) << 40;

// HDF5 1.10 decodes a datatype trusting every count in it: member and enum names are copied to
// their terminators, enum values and opaque tags by the sizes claimed, array dimensions into
// room for 32 and an old compound member's into room for 4, and nested types recursively. So
// the whole encoding must lie inside the `size` bytes its message gives it.
TypeExtent walkDatatype(const char *d, uint64_t size, size_t addressBytes, const std::string &bad,
                        int depth)
{
    if (depth > kMaxTypeDepth || size < 8)
        throw Error(bad);
    const unsigned typeClass = uint8_t(d[0]) & 0x0f;
    const unsigned version = uint8_t(d[0]) >> 4;
    const uint64_t declared = littleEndian(d + 4, 4);
    TypeExtent out;
    out.element = declared;
    if (version < 1 || version > 3 || typeClass > 10) {
        out.bytes = size;
        out.decodable = false;
        return out;
    }
    uint64_t at = 8;
    auto need = [&](uint64_t n) {
        if (n > size - at)
            throw Error(bad);
    };
    // A member or enum name: terminated inside the type, padded to 8 before version 3.
    auto name = [&] {
        const char *end = static_cast<const char *>(std::memchr(d + at, 0, size_t(size - at)));
        if (!end)
            throw Error(bad);
        const uint64_t length = uint64_t(end - (d + at)) + 1;
        const uint64_t stored = version >= 3 ? length : align8(length);
        need(stored);
        at += stored;
    };
    auto nested = [&] {
        const TypeExtent inner = walkDatatype(d + at, size - at, addressBytes, bad, depth + 1);
        at += inner.bytes;
        out.decodable = inner.decodable;
        return inner;
    };
    switch (typeClass) {
    case 0: // fixed point
    case 4: // bit field
        need(4);
        at += 4;
        break;
    case 1: // floating point
        need(12);
        at += 12;
        break;
    case 2: // time
        need(2);
        at += 2;
        break;
    case 3: // string
    case 7: // reference
        break;
    case 5: { // opaque: a tag as long as the low byte of the class bits
        const uint64_t tag = uint8_t(d[1]);
        need(tag);
        at += tag;
        break;
    }
    case 6: { // compound
        const uint64_t members = littleEndian(d + 1, 2);
        // Version 3 stores each offset in as few bytes as the compound's size needs.
        uint64_t offsetBytes = 1;
        while (offsetBytes < 4 && (declared >> (8 * offsetBytes)) != 0)
            ++offsetBytes;
        for (uint64_t m = 0; m < members && out.decodable; ++m) {
            name();
            need(version >= 3 ? offsetBytes : 4);
            at += version >= 3 ? offsetBytes : 4;
            if (version == 1) { // dimensions, a permutation and four sizes
                need(28);
                if (uint8_t(d[at]) > 4)
                    throw Error(bad);
                at += 28;
            }
            nested();
        }
        break;
    }
    case 8: { // enumeration: the base, then the names, then the values
        const uint64_t members = littleEndian(d + 1, 2);
        const TypeExtent base = nested();
        if (!out.decodable)
            break;
        for (uint64_t m = 0; m < members; ++m)
            name();
        if (base.element != 0 && members > (size - at) / base.element)
            throw Error(bad);
        at += members * base.element;
        break;
    }
    case 9: // variable length: a heap reference on disk
        nested();
        out.element = std::max<uint64_t>(declared, 4 + addressBytes + 4);
        break;
    case 10: { // array
        need(1);
        const uint64_t rank = uint8_t(d[at]);
        if (rank > 32)
            throw Error(bad);
        at += version < 3 ? 4 : 1;
        need(4 * rank);
        uint64_t elements = 1;
        for (uint64_t i = 0; i < rank; ++i) {
            const uint64_t n = littleEndian(d + at + 4 * i, 4);
            elements = n == 0 ? 0 : std::min(kMaxElement, elements * n);
        }
        at += 4 * rank;
        if (version < 3) { // a permutation, unused
            need(4 * rank);
            at += 4 * rank;
        }
        const TypeExtent base = nested();
        if (base.element != 0 && elements > kMaxElement / base.element)
            out.element = kMaxElement;
        else
            out.element = std::max(declared, elements * base.element);
        break;
    }
    }
    out.bytes = out.decodable ? at : size;
    return out;
}

// The attribute's name. HDF5 1.10 copies the name up to its terminator and the value by the
// size its type and dataspace claim, trusting neither to stay inside the message.
std::string checkAttribute(const char *d, size_t size, size_t addressBytes, size_t lengthBytes,
                           const std::string &what)
{
    const std::string bad = what + " has a damaged attribute";
    if (size < 8)
        throw Error(bad);
    const unsigned version = uint8_t(d[0]);
    if (version < 1 || version > 3)
        throw Error(bad + " (version " + std::to_string(version) + ")");
    if (version >= 2 && (uint8_t(d[1]) & 0x03))
        throw Error(what + " has an attribute of a shared type, which this store does not read");
    const uint64_t nameBytes = littleEndian(d + 2, 2);
    const uint64_t typeBytes = littleEndian(d + 4, 2);
    const uint64_t spaceBytes = littleEndian(d + 6, 2);
    const uint64_t nameAt = version == 3 ? 9 : 8;
    const bool padded = version == 1;
    const uint64_t typeAt = nameAt + (padded ? align8(nameBytes) : nameBytes);
    const uint64_t spaceAt = typeAt + (padded ? align8(typeBytes) : typeBytes);
    const uint64_t dataAt = spaceAt + (padded ? align8(spaceBytes) : spaceBytes);
    if (nameBytes == 0 || dataAt > size || !std::memchr(d + nameAt, 0, size_t(nameBytes)) ||
        typeBytes < 8 || spaceBytes < 4)
        throw Error(bad);
    const TypeExtent type = walkDatatype(d + typeAt, spaceAt - typeAt, addressBytes, bad, 0);
    if (!type.decodable) // HDF5 refuses it before reading its dataspace or value
        return std::string(d + nameAt);
    const uint64_t item = type.element;
    const char *space = d + spaceAt;
    const unsigned spaceVersion = uint8_t(space[0]);
    const unsigned rank = uint8_t(space[1]);
    const bool hasMax = uint8_t(space[2]) & 0x01;
    const size_t dimsAt = spaceVersion == 1 ? 8 : 4;
    if ((spaceVersion != 1 && spaceVersion != 2) || rank > 32 || spaceBytes < dimsAt ||
        dimsAt + (hasMax ? 2 : 1) * uint64_t(rank) * lengthBytes > dataAt - spaceAt)
        throw Error(bad);
    uint64_t points = spaceVersion == 2 && uint8_t(space[3]) == 2 ? 0 : 1; // 2: null dataspace
    for (unsigned i = 0; i < rank && points; ++i) {
        const uint64_t n = littleEndian(space + dimsAt + i * lengthBytes, lengthBytes);
        if (n != 0 && points > (uint64_t(1) << 40) / n)
            throw Error(bad);
        points *= n;
    }
    if (points != 0 && item > (size - dataAt) / points)
        throw Error(bad);
    return std::string(d + nameAt);
}

// The extent a dataspace message gives an array.
struct Extent {
    std::vector<uint64_t> dims, maxDims; // maxDims empty: the same as dims
    uint64_t points = 1;
    bool overflow = false;
};

// Nullopt for a shared message, whose extent lies elsewhere.
std::optional<Extent> readExtent(const char *d, size_t size, unsigned flags, size_t lengthBytes,
                                 const std::string &what)
{
    const std::string bad = what + " has a damaged dataspace";
    if (flags & 0x02)
        return std::nullopt;
    if (size < 4)
        throw Error(bad);
    const unsigned version = uint8_t(d[0]);
    const size_t rank = uint8_t(d[1]);
    const bool hasMax = uint8_t(d[2]) & 0x01;
    const size_t dimsAt = version == 1 ? 8 : 4;
    if ((version != 1 && version != 2) || rank > 32 ||
        dimsAt + (hasMax ? 2 : 1) * rank * lengthBytes > size)
        throw Error(bad);
    Extent e;
    if (version == 2 && uint8_t(d[3]) == 2) // null dataspace
        e.points = 0;
    for (size_t i = 0; i < rank; ++i) {
        e.dims.push_back(littleEndian(d + dimsAt + i * lengthBytes, lengthBytes));
        if (hasMax)
            e.maxDims.push_back(littleEndian(d + dimsAt + (rank + i) * lengthBytes, lengthBytes));
        const uint64_t n = e.dims.back();
        if (n != 0 && e.points > UINT64_MAX / n)
            e.overflow = true;
        e.points *= n;
    }
    return e;
}

// Bytes one element of a datatype message takes in the file; nullopt for a shared type or one
// whose stored size is not its size here (references).
std::optional<uint64_t> elementBytes(const char *d, size_t size, unsigned flags,
                                     size_t addressBytes, const std::string &what)
{
    if (flags & 0x02)
        return std::nullopt;
    walkDatatype(d, size, addressBytes, what + " has a damaged datatype", 0);
    const unsigned typeClass = uint8_t(d[0]) & 0x0f;
    if (typeClass == 7)
        return std::nullopt;
    if (typeClass == 9) // variable length: a heap reference on disk
        return 4 + addressBytes + 4;
    return littleEndian(d + 4, 4);
}

// An undefined address or an unlimited extent: every bit set.
uint64_t allOnes(size_t bytes)
{
    return bytes >= 8 ? UINT64_MAX : (uint64_t(1) << (8 * bytes)) - 1;
}

// HDF5 1.10 divides by the chunk dimensions of a layout message unchecked, and copies the
// elements of a compact or contiguous array by the count its dataspace claims, not by the
// bytes stored. `extent` and `item` come from the same header when it holds them.
void checkLayout(const char *d, size_t size, const RawFile &file,
                 const std::optional<Extent> &extent, std::optional<uint64_t> item,
                 const std::string &what)
{
    const std::string bad = what + " has a damaged storage layout";
    const size_t addressBytes = file.addressBytes(), lengthBytes = file.lengthBytes();
    if (size < 2)
        throw Error(bad);
    const unsigned version = uint8_t(d[0]);
    const unsigned layoutClass = version >= 3 ? uint8_t(d[1]) : size >= 3 ? uint8_t(d[2]) : 0;
    if (version >= 3 && layoutClass < 2 && extent && item) {
        const bool compact = layoutClass == 0;
        const size_t sizeAt = compact ? 2 : 2 + addressBytes;
        const size_t sizeBytes = compact ? 2 : lengthBytes;
        if (sizeAt + sizeBytes > size)
            throw Error(bad);
        const uint64_t stored = littleEndian(d + sizeAt, sizeBytes);
        const bool fits =
            !extent->overflow && (extent->points == 0 || *item <= UINT64_MAX / extent->points);
        if (!fits || stored != extent->points * *item)
            throw Error(what + " has stored bytes that disagree with its shape");
        if (compact && stored > size - sizeAt - sizeBytes)
            throw Error(bad);
        const uint64_t at = compact ? 0 : littleEndian(d + 2, addressBytes);
        if (!compact && at != allOnes(addressBytes) &&
            (at > file.size() || stored > file.size() - at))
            throw Error(what + " has stored bytes past the end of the file");
    }
    size_t rank = 0, dimsAt = 0, dimBytes = 4;
    if (version == 1 || version == 2) {
        if (size < 8 || layoutClass != 2)
            return;
        rank = uint8_t(d[1]);
        dimsAt = 8 + addressBytes;
    } else if (version == 3) {
        if (layoutClass != 2)
            return;
        if (size < 3)
            throw Error(bad);
        rank = uint8_t(d[2]);
        dimsAt = 3 + addressBytes;
    } else if (version == 4) {
        if (layoutClass != 2)
            return;
        if (size < 5)
            throw Error(bad);
        rank = uint8_t(d[3]);
        dimBytes = uint8_t(d[4]);
        dimsAt = 5;
        if (dimBytes < 1 || dimBytes > 8)
            throw Error(bad);
    } else {
        throw Error(bad);
    }
    if (rank == 0 || rank > 33 || dimsAt + rank * dimBytes > size)
        throw Error(bad);
    std::vector<uint64_t> chunk;
    for (size_t i = 0; i < rank; ++i) {
        chunk.push_back(littleEndian(d + dimsAt + i * dimBytes, dimBytes));
        if (chunk.back() == 0)
            throw Error(what + " has a chunk dimension of zero");
    }
    // From version 3 on, the last chunk dimension is the element size; a chunk never reaches
    // past a fixed maximum extent.
    if (!extent || version < 3)
        return;
    if (extent->dims.size() + 1 != rank)
        throw Error(what + " has a chunk shape that disagrees with its dataspace");
    const std::vector<uint64_t> &limit = extent->maxDims.empty() ? extent->dims : extent->maxDims;
    for (size_t i = 0; i + 1 < rank; ++i)
        if (limit[i] != allOnes(lengthBytes) && chunk[i] > limit[i])
            throw Error(what + " has a chunk shape that disagrees with its dataspace");
}

// The local heap of an old-style group's names. HDF5 1.10 loads the whole data segment at once
// and follows the free list with no guard against a block that leads back into the list.
std::string checkLocalHeap(const RawFile &file, uint64_t address, const std::string &what)
{
    const std::string bad = what + " has a damaged group table";
    const size_t lengthBytes = file.lengthBytes(), addressBytes = file.addressBytes();
    const uint64_t size = file.size();
    if (address >= size || 8 + 2 * lengthBytes + addressBytes > size - address)
        throw Error(bad);
    const std::string head = file.read(address, 8 + 2 * lengthBytes + addressBytes, what);
    if (head.compare(0, 4, "HEAP") != 0 || head[4] != 0)
        throw Error(bad);
    const uint64_t dataBytes = littleEndian(head.data() + 8, lengthBytes);
    uint64_t free = littleEndian(head.data() + 8 + lengthBytes, lengthBytes);
    const uint64_t dataAt = littleEndian(head.data() + 8 + 2 * lengthBytes, addressBytes);
    if (dataAt >= size || dataBytes > size - dataAt)
        throw Error(bad);
    const std::string data = file.read(dataAt, size_t(dataBytes), what);
    std::set<uint64_t> seen;
    while (free != kFreeListEnd) {
        if (free >= dataBytes || 2 * lengthBytes > dataBytes - free || !seen.insert(free).second)
            throw Error(bad);
        const uint64_t next = littleEndian(data.data() + free, lengthBytes);
        const uint64_t blockBytes = littleEndian(data.data() + free + lengthBytes, lengthBytes);
        if (blockBytes > dataBytes - free)
            throw Error(bad);
        free = next;
    }
    return data;
}

// The group's B-tree and its symbol nodes. HDF5 1.10 decodes as many symbols as a node claims
// into room for 2K, and reads names at heap offsets it does not bound.
void checkGroupTree(const RawFile &file, uint64_t root, const std::string &names,
                    const std::string &what)
{
    const std::string bad = what + " has a damaged group table";
    const size_t lengthBytes = file.lengthBytes(), addressBytes = file.addressBytes();
    const uint64_t size = file.size();
    auto nameAt = [&](uint64_t offset) {
        if (offset >= names.size() ||
            !std::memchr(names.data() + offset, 0, size_t(names.size() - offset)))
            throw Error(bad);
    };
    const uint64_t twoK = 2 * uint64_t(file.groupInternalK());
    const uint64_t twoLeafK = 2 * uint64_t(file.groupLeafK());
    const uint64_t nodeBytes =
        8 + 2 * addressBytes + (twoK + 1) * lengthBytes + twoK * addressBytes;
    const uint64_t entryBytes = lengthBytes + addressBytes + 24;
    const uint64_t symbolNodeBytes = 8 + twoLeafK * entryBytes;
    struct Node {
        uint64_t at;
        int level; // -1: the root, whose level is its own
    };
    std::vector<Node> pending{{root, -1}};
    std::set<uint64_t> seen;
    while (!pending.empty()) {
        const Node node = pending.back();
        pending.pop_back();
        if (node.at >= size || nodeBytes > size - node.at || !seen.insert(node.at).second)
            throw Error(bad);
        const std::string b = file.read(node.at, size_t(nodeBytes), what);
        const int level = uint8_t(b[5]);
        const uint64_t used = littleEndian(b.data() + 6, 2);
        if (b.compare(0, 4, "TREE") != 0 || b[4] != 0 || used > twoK ||
            (node.level >= 0 && level != node.level) || level > 64)
            throw Error(bad);
        const char *p = b.data() + 8 + 2 * addressBytes;
        for (uint64_t i = 0; i <= used; ++i) {
            nameAt(littleEndian(p, lengthBytes));
            p += lengthBytes;
            if (i == used)
                break;
            const uint64_t child = littleEndian(p, addressBytes);
            p += addressBytes;
            if (level > 0) {
                pending.push_back({child, level - 1});
                continue;
            }
            if (child >= size || symbolNodeBytes > size - child || !seen.insert(child).second)
                throw Error(bad);
            const std::string n = file.read(child, size_t(symbolNodeBytes), what);
            const uint64_t symbols = littleEndian(n.data() + 6, 2);
            if (n.compare(0, 4, "SNOD") != 0 || n[4] != 1 || symbols > twoLeafK)
                throw Error(bad);
            for (uint64_t s = 0; s < symbols; ++s)
                nameAt(littleEndian(n.data() + 8 + s * entryBytes, lengthBytes));
        }
    }
}

} // namespace

bool readOnlyFile(hid_t id)
{
    Handle file(H5Iget_file_id(id), H5Fclose);
    unsigned intent = 0;
    if (!file.valid() || H5Fget_intent(file.id(), &intent) < 0) {
        H5Eclear2(H5E_DEFAULT);
        return false;
    }
    return !(intent & H5F_ACC_RDWR);
}

HeaderSummary checkAttributeMessages(hid_t object, const std::string &what, const FileFacts *facts,
                                     Attributes attributes)
{
    H5O_info_t info;
    check(H5Oget_info2(object, &info, H5O_INFO_BASIC), "header of " + what);
    return checkObjectHeader(object, info.addr, what, facts, attributes);
}

namespace {

// The check of checkObjectHeader(), into `summary`.
void readHeader(hid_t inFile, haddr_t address, const std::string &what, const FileFacts *facts,
                Attributes attributes, HeaderSummary &summary)
{
    const RawFile file = facts ? RawFile(*facts) : RawFile(inFile, what);
    const std::string bad = what + " has a damaged object header";
    struct Chunk {
        uint64_t at;
        uint64_t size;
    };
    std::vector<Chunk> chunks;
    const size_t lengthBytes = file.lengthBytes(), addressBytes = file.addressBytes();
    const uint64_t size = file.size();
    const std::string head =
        file.read(address, size_t(std::min<uint64_t>(64, size - std::min(size, address))), what);
    bool v2 = false;
    if (head.size() >= 16 && head[0] == 1) {
        chunks.push_back({address + 16, littleEndian(head.data() + 8, 4)});
    } else if (head.size() >= 8 && head.compare(0, 4, "OHDR") == 0 && head[4] == 2) {
        v2 = true;
        const unsigned flags = uint8_t(head[5]);
        size_t pos = 6 + ((flags & 0x20) ? 16 : 0) + ((flags & 0x10) ? 4 : 0);
        const size_t field = size_t(1) << (flags & 3);
        if (pos + field > head.size())
            throw Error(bad);
        chunks.push_back({address + pos + field, littleEndian(head.data() + pos, field)});
    } else {
        throw Error(bad);
    }
    const bool creationOrder = v2 && (uint8_t(head[5]) & 0x04);
    const size_t messageHeader = v2 ? 4 + (creationOrder ? 2 : 0) : 8;
    std::set<uint64_t> seen;
    std::optional<std::pair<uint64_t, uint64_t>> groupTable; // B-tree and local heap
    std::optional<std::string> layout;
    std::optional<Extent> extent;
    std::optional<uint64_t> item;
    for (size_t c = 0; c < chunks.size(); ++c) {
        if (chunks.size() > kMaxChunks || chunks[c].size > kMaxChunk ||
            !seen.insert(chunks[c].at).second)
            throw Error(bad);
        const std::string chunk = file.read(chunks[c].at, size_t(chunks[c].size), what);
        size_t pos = 0, end = chunk.size();
        if (v2 && c > 0) {
            if (chunk.size() < 8 || chunk.compare(0, 4, "OCHK") != 0)
                throw Error(bad);
            pos = 4;
            end -= 4; // checksum
        }
        while (pos + messageHeader <= end) {
            const char *m = chunk.data() + pos;
            const uint16_t type = v2 ? uint8_t(m[0]) : uint16_t(littleEndian(m, 2));
            const size_t bytes = littleEndian(m + (v2 ? 1 : 2), 2);
            const unsigned flags = uint8_t(m[v2 ? 3 : 4]);
            if (bytes > end - pos - messageHeader)
                throw Error(bad);
            const char *data = m + messageHeader;
            if (type == kContinuation) {
                if (bytes < addressBytes + lengthBytes)
                    throw Error(bad);
                chunks.push_back({littleEndian(data, addressBytes),
                                  littleEndian(data + addressBytes, lengthBytes)});
            } else if (type == kAttribute) {
                // HDF5 1.10 crashes tearing down a damaged shared attribute, and neither
                // pandas nor PyTables writes shared ones.
                if (flags & 0x02)
                    throw Error(what + " has a shared attribute message, which is not read");
                try {
                    summary.attributeNames.push_back(
                        checkAttribute(data, bytes, addressBytes, lengthBytes, what));
                } catch (const Error &e) {
                    // HDF5 decodes an attribute message only when asked for attributes; but a
                    // newer header's checksum covers its attributes too, and HDF5 then reads
                    // none of it (and keeps what it loaded of it).
                    if (attributes == Attributes::Checked || v2)
                        throw;
                    if (summary.attributeDamage.empty())
                        summary.attributeDamage = e.what();
                    summary.allAttributesNamed = false;
                }
            } else if (type == kLayout) {
                layout = std::string(data, bytes);
            } else if (type == kDataspace) {
                extent = readExtent(data, bytes, flags, lengthBytes, what);
            } else if (type == kDatatype) {
                item = elementBytes(data, bytes, flags, addressBytes, what);
            } else if (type == kSymbolTable) {
                if (bytes < 2 * addressBytes)
                    throw Error(what + " has a damaged group table");
                groupTable = {littleEndian(data, addressBytes),
                              littleEndian(data + addressBytes, addressBytes)};
            } else if (type == kAttributeInfo) {
                summary.allAttributesNamed = false;
            }
            pos += messageHeader + bytes;
        }
    }
    // After the messages, so that damage in the header itself is what gets named.
    if (layout)
        checkLayout(layout->data(), layout->size(), file, extent, item, what);
    for (size_t c = 0; c < chunks.size(); ++c) {
        // The first chunk from the prefix on; a v2 chunk ends in its checksum.
        const uint64_t from = c == 0 ? address : chunks[c].at;
        const uint64_t tail = v2 && c == 0 ? 4 : 0;
        summary.extents.emplace_back(from, chunks[c].at + chunks[c].size + tail - from);
    }
    if (layout && layout->size() >= 2 + addressBytes + lengthBytes && uint8_t((*layout)[0]) == 3 &&
        uint8_t((*layout)[1]) == 1) {
        const uint64_t at = littleEndian(layout->data() + 2, addressBytes);
        const uint64_t bytes = littleEndian(layout->data() + 2 + addressBytes, lengthBytes);
        if (at != allOnes(addressBytes) && bytes > 0)
            summary.contiguousData.emplace(at, bytes);
    }
    if (groupTable) {
        const std::string names = checkLocalHeap(file, groupTable->second, what);
        checkGroupTree(file, groupTable->first, names, what);
    }
}

} // namespace

HeaderSummary checkObjectHeader(hid_t inFile, haddr_t address, const std::string &what,
                                const FileFacts *facts, Attributes attributes)
{
    if (facts)
        if (const auto found = facts->soundHeaders->find(address);
            found != facts->soundHeaders->end()) {
            if (attributes == Attributes::Checked && !found->second.attributeDamage.empty())
                throw Error(found->second.attributeDamage);
            return found->second;
        }
    HeaderSummary summary;
    try {
        readHeader(inFile, address, what, facts, attributes, summary);
    } catch (const Error &) {
        // The first damage in the header is named, as when its attributes are checked.
        if (!summary.attributeDamage.empty())
            throw Error(summary.attributeDamage);
        throw;
    }
    std::sort(summary.attributeNames.begin(), summary.attributeNames.end());
    if (facts)
        facts->soundHeaders->emplace(address, summary);
    return summary;
}

namespace {

// Every object reachable by hard links from the group `start` at `startPath`, as
// occupiedExtents() and checkedTree() give them. `strict`: damage throws; otherwise a damaged
// object is passed over with what lies below it.
std::vector<Occupied> walkObjects(hid_t start, const std::string &startPath,
                                  const std::string &what, const FileFacts *facts, bool strict)
{
    std::vector<Occupied> out;
    H5O_info_t startInfo;
    check(H5Oget_info2(start, &startInfo, H5O_INFO_BASIC), "header of " + what);
    // Each header takes some bytes: a file cannot hold more objects than it has bytes.
    const uint64_t most = (facts ? facts->size : RawFile(start, what).size()) / 16 + 1;
    std::set<uint64_t> seen;
    auto visit = [&](uint64_t address, const std::string &path) {
        if (!seen.insert(address).second)
            return false;
        if (seen.size() > most)
            throw Error(what + ": its file links more objects than it can hold");
        HeaderSummary h;
        try {
            h = checkObjectHeader(start, address, "'" + path + "'", facts,
                                  strict ? Attributes::Checked : Attributes::Noted);
        } catch (const Error &) {
            if (strict)
                throw;
            H5Eclear2(H5E_DEFAULT);
            return false;
        }
        for (const auto &[at, bytes] : h.extents)
            out.push_back({at, bytes, address, path, false});
        if (h.contiguousData)
            out.push_back({h.contiguousData->first, h.contiguousData->second, address, path, true});
        return true;
    };
    if (!visit(startInfo.addr, startPath))
        return out;
    std::vector<std::pair<Handle, std::string>> groups;
    if (startInfo.type == H5O_TYPE_GROUP) {
        Handle g(H5Oopen(start, ".", H5P_DEFAULT), H5Oclose);
        check(g.id(), "open " + what);
        groups.emplace_back(std::move(g), startPath);
    }
    while (!groups.empty()) {
        auto [group, path] = std::move(groups.back());
        groups.pop_back();
        std::vector<std::pair<std::string, uint64_t>> links;
        auto collect = [](hid_t, const char *name, const H5L_info_t *info, void *data) -> herr_t {
            if (info->type == H5L_TYPE_HARD)
                static_cast<std::vector<std::pair<std::string, uint64_t>> *>(data)->emplace_back(
                    name, info->u.address);
            return 0;
        };
        if (H5Literate(group.id(), H5_INDEX_NAME, H5_ITER_NATIVE, nullptr, collect, &links) < 0) {
            if (strict)
                throw Error("the links of '" + path + "' in the file of " + what + " are damaged");
            H5Eclear2(H5E_DEFAULT);
            continue;
        }
        for (const auto &[name, address] : links) {
            const std::string child = (path == "/" ? "/" : path + "/") + name;
            if (!visit(address, child))
                continue;
            H5O_info_t info;
            if (H5Oget_info_by_name2(group.id(), name.c_str(), &info, H5O_INFO_BASIC, H5P_DEFAULT) <
                0) {
                H5Eclear2(H5E_DEFAULT);
                continue;
            }
            if (info.type != H5O_TYPE_GROUP)
                continue;
            Handle g(H5Gopen2(group.id(), name.c_str(), H5P_DEFAULT), H5Gclose);
            if (!g.valid() && !strict) {
                H5Eclear2(H5E_DEFAULT);
                continue;
            }
            check(g.id(), "open group '" + child + "'");
            groups.emplace_back(std::move(g), child);
        }
    }
    return out;
}

} // namespace

std::shared_ptr<const std::vector<Occupied>> occupiedExtents(hid_t inFile, const std::string &what,
                                                             const FileFacts *facts)
{
    if (facts && *facts->occupied)
        return *facts->occupied;
    Handle file(H5Iget_file_id(inFile), H5Fclose);
    check(file.id(), "file of " + what);
    Handle root(H5Oopen(file.id(), "/", H5P_DEFAULT), H5Oclose);
    check(root.id(), "root group of the file of " + what);
    auto out = std::make_shared<const std::vector<Occupied>>(
        walkObjects(root.id(), "/", what, facts, false));
    if (facts)
        *facts->occupied = out;
    return out;
}

std::vector<Occupied> checkedTree(hid_t group, const std::string &path, const FileFacts *facts)
{
    return walkObjects(group, path, "'" + path + "'", facts, true);
}

const Occupied *overlapping(const std::vector<Occupied> &occupied, uint64_t at, uint64_t bytes,
                            uint64_t owner)
{
    for (const Occupied &o : occupied) {
        if (o.elements && o.owner == owner)
            continue;
        // without the sums, which a damaged size may wrap
        if (o.at <= at ? at - o.at < o.bytes : o.at - at < bytes)
            return &o;
    }
    return nullptr;
}

std::string overlapMessage(const std::string &what, uint64_t at, uint64_t bytes,
                           const Occupied &other)
{
    return what + " claims " + std::to_string(bytes) + " bytes at address " + std::to_string(at) +
           ", which overlap " + (other.elements ? "the elements of '" : "the object header of '") +
           other.path + "'";
}

void checkSuperblock(const ByteReader &read, uint64_t size, const std::string &what)
{
    static const char kSignature[8] = {'\x89', 'H', 'D', 'F', '\r', '\n', '\x1a', '\n'};
    // The signature sits at 0 or after a user block of 512 bytes times a power of two.
    uint64_t at = 0;
    for (;; at = at ? 2 * at : 512) {
        char sig[8];
        if (at > size || size - at < 8)
            return;
        if (read(at, 8, sig) && std::memcmp(sig, kSignature, 8) == 0)
            break;
    }
    const std::string bad = what + " has a damaged superblock";
    char sb[96] = {}; // the largest superblock with its root entry: 28 + 6 eight-byte fields
    const size_t n = size_t(std::min<uint64_t>(sizeof sb, size - at));
    if (!read(at, n, sb) || n < 16)
        throw Error(bad);
    const unsigned version = uint8_t(sb[8]);
    size_t addressBytes = 0, fields = 0;
    if (version <= 1) {
        addressBytes = uint8_t(sb[13]);
        fields = version == 0 ? 24 : 28;
    } else if (version <= 3) {
        addressBytes = uint8_t(sb[9]);
        fields = 12;
    } else {
        return; // HDF5 names versions it does not know
    }
    if (addressBytes != 2 && addressBytes != 4 && addressBytes != 8)
        throw Error(what + " has address sizes this store does not read");
    // Base, then (old) free-space index or (new) extension, end of file, driver information.
    if (fields + 4 * addressBytes > n)
        throw Error(bad);
    const uint64_t undefined = allOnes(addressBytes);
    const auto address = [&](size_t k) {
        return littleEndian(sb + fields + k * addressBytes, addressBytes);
    };
    // HDF5 takes the signature's place as the base and moves the stated end by as much as
    // the stated base differs from it.
    const uint64_t base = at;
    uint64_t end = address(2);
    if (end != undefined)
        end -= address(0) - at;
    if (end != undefined && end > size - base)
        throw Error(what + " is truncated: it ends before the end its superblock states");
    if (version <= 1 && address(3) != undefined) {
        const uint64_t driver = address(3);
        char header[16];
        if (driver > size - base || size - base - driver < 16 || !read(base + driver, 16, header))
            throw Error(bad);
        if (littleEndian(header + 4, 4) > size - base - driver - 16)
            throw Error(bad + " (its driver information runs past the end of the file)");
    }
    // HDF5 reads the root group's header while opening, and allocates each of its chunks at
    // the size the header states, unchecked; every other header is checked before it is
    // opened. So the root's chunks are followed here.
    const size_t rootField = version <= 1 ? fields + 5 * addressBytes : fields + 3 * addressBytes;
    if (rootField + addressBytes > n)
        throw Error(bad);
    const uint64_t root = littleEndian(sb + rootField, addressBytes);
    if (root == undefined || root >= size - base)
        return; // HDF5 reports a root it cannot find
    const uint64_t room = size - base;
    const std::string damaged = what + " has a damaged root group header";
    char head[32] = {};
    const size_t headBytes = size_t(std::min<uint64_t>(sizeof head, room - root));
    if (!read(base + root, headBytes, head))
        return;
    std::vector<std::pair<uint64_t, uint64_t>> chunks; // where and how long
    bool v2 = false;
    if (headBytes >= 16 && head[0] == 1) {
        chunks.emplace_back(root + 16, littleEndian(head + 8, 4));
    } else if (headBytes >= 8 && std::memcmp(head, "OHDR", 4) == 0 && head[4] == 2) {
        v2 = true;
        const unsigned flags = uint8_t(head[5]);
        const size_t pos = 6 + ((flags & 0x20) ? 16 : 0) + ((flags & 0x10) ? 4 : 0);
        const size_t field = size_t(1) << (flags & 3);
        if (pos + field > headBytes)
            throw Error(damaged);
        chunks.emplace_back(root + pos + field, littleEndian(head + pos, field));
    } else {
        return; // HDF5 names a header it does not know
    }
    const size_t messageHeader = v2 ? 4 + ((uint8_t(head[5]) & 0x04) ? 2 : 0) : 8;
    const size_t lengthBytes = version <= 1 ? uint8_t(sb[14]) : uint8_t(sb[10]);
    std::set<uint64_t> seen;
    for (size_t c = 0; c < chunks.size(); ++c) {
        const auto [chunkAt, chunkSize] = chunks[c];
        if (chunks.size() > kMaxChunks || chunkSize > kMaxChunk || chunkAt > room ||
            chunkSize > room - chunkAt || !seen.insert(chunkAt).second)
            throw Error(damaged);
        std::string chunk(size_t(chunkSize), '\0');
        if (!read(base + chunkAt, chunk.size(), chunk.data()))
            throw Error(damaged);
        size_t pos = v2 && c > 0 ? 4 : 0;
        const size_t end = chunk.size() - (v2 && c > 0 ? std::min<size_t>(4, chunk.size()) : 0);
        while (pos + messageHeader <= end) {
            const char *m = chunk.data() + pos;
            const uint16_t type = v2 ? uint8_t(m[0]) : uint16_t(littleEndian(m, 2));
            const size_t bytes = littleEndian(m + (v2 ? 1 : 2), 2);
            if (bytes > end - pos - messageHeader)
                break; // HDF5 names the damage itself
            if (type == kContinuation && bytes >= addressBytes + lengthBytes)
                chunks.emplace_back(littleEndian(m + messageHeader, addressBytes),
                                    littleEndian(m + messageHeader + addressBytes, lengthBytes));
            pos += messageHeader + bytes;
        }
    }
}

void checkSuperblock(const void *image, size_t size, const std::string &what)
{
    const auto *bytes = static_cast<const char *>(image);
    checkSuperblock(
        [&](uint64_t at, size_t n, char *out) {
            if (at > size || n > size - at)
                return false;
            std::memcpy(out, bytes + at, n);
            return true;
        },
        size, what);
}

void checkSuperblock(const std::string &path, const std::string &what)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return; // HDF5 says why it cannot open it
    const std::unique_ptr<const int, void (*)(const int *)> closer(
        &fd, [](const int *f) { ::close(*f); });
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    checkSuperblock([fd](uint64_t at, size_t n, char *out) { return readAt(fd, at, n, out); },
                    uint64_t(st.st_size), what);
}

} // namespace orvane::h5
