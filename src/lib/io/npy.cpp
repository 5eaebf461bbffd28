#include "lib/io/npy.h"

#include "lib/io/replacefile.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace orvane::io {

namespace {

size_t itemSize(const std::string &descr)
{
    if (descr.size() < 3)
        throw std::invalid_argument("unknown NPY type '" + descr + "'");
    return size_t(std::stoul(descr.substr(2)));
}

void put16(std::string &out, uint16_t v)
{
    out += char(v & 0xFF);
    out += char(v >> 8);
}

void put32(std::string &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

struct FileCloser {
    void operator()(std::FILE *f) const
    {
        if (f)
            std::fclose(f);
    }
};

void writeWhole(const std::string &path, const std::string &bytes)
{
    ReplaceFile file(path);
    {
        std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.tempPath().c_str(), "wb"));
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() ||
            std::fflush(f.get()) != 0)
            throw std::runtime_error("cannot write " + path);
        if (std::fclose(f.release()) != 0)
            throw std::runtime_error("cannot finish " + path);
    }
    file.commit();
}

} // namespace

std::string npyBytes(const NpyArray &array)
{
    size_t count = 1;
    for (const size_t n : array.shape)
        count *= n;
    if (count * itemSize(array.descr) != array.bytes.size())
        throw std::invalid_argument("NPY array of " + std::to_string(count) + " elements of " +
                                    array.descr + " was given " +
                                    std::to_string(array.bytes.size()) + " bytes");
    std::string shape = "(";
    for (size_t i = 0; i < array.shape.size(); ++i)
        shape += (i ? ", " : "") + std::to_string(array.shape[i]);
    if (array.shape.size() == 1)
        shape += ",";
    shape += ")";
    std::string header =
        "{'descr': '" + array.descr + "', 'fortran_order': False, 'shape': " + shape + ", }";
    // numpy leaves room for the first axis to grow to 21 digits, then aligns to 64 bytes.
    if (!array.shape.empty())
        header.append(21 - std::min<size_t>(21, std::to_string(array.shape[0]).size()), ' ');
    const size_t used = 10 + header.size() + 1;
    header.append((64 - used % 64) % 64, ' ');
    header += '\n';
    std::string out = "\x93NUMPY";
    out += char(1);
    out += char(0);
    put16(out, uint16_t(header.size()));
    out += header;
    out.append(array.bytes.data(), array.bytes.size());
    return out;
}

void writeNpy(const std::string &path, const NpyArray &array)
{
    writeWhole(path, npyBytes(array));
}

void writeNpz(const std::string &path, const std::vector<std::pair<std::string, NpyArray>> &arrays)
{
    // A stored (uncompressed) zip archive, as numpy.savez writes one.
    std::string zip, central;
    for (const auto &[name, array] : arrays) {
        const std::string member = name + ".npy";
        const std::string data = npyBytes(array);
        if (data.size() >= 0xFFFFFFFFu || zip.size() >= 0xFFFFFFFFu)
            throw std::runtime_error(path + ": archives of 4 GiB and more are not written");
        const uint32_t crc =
            uint32_t(crc32(0L, reinterpret_cast<const Bytef *>(data.data()), uInt(data.size())));
        const uint32_t offset = uint32_t(zip.size());
        auto common = [&](std::string &out) {
            put16(out, 20);   // version needed
            put16(out, 0);    // flags
            put16(out, 0);    // stored
            put16(out, 0);    // time
            put16(out, 0x21); // date 1980-01-01
            put32(out, crc);
            put32(out, uint32_t(data.size()));
            put32(out, uint32_t(data.size()));
            put16(out, uint16_t(member.size()));
            put16(out, 0); // extra
        };
        put32(zip, 0x04034b50);
        common(zip);
        zip += member;
        zip += data;
        put32(central, 0x02014b50);
        put16(central, 20); // made by
        common(central);
        put16(central, 0);           // comment
        put16(central, 0);           // disk
        put16(central, 0);           // internal attributes
        put32(central, 0x81800000u); // external: a regular file, rw-------
        put32(central, offset);
        central += member;
    }
    const uint32_t centralOffset = uint32_t(zip.size());
    zip += central;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, uint16_t(arrays.size()));
    put16(zip, uint16_t(arrays.size()));
    put32(zip, uint32_t(central.size()));
    put32(zip, centralOffset);
    put16(zip, 0);
    writeWhole(path, zip);
}

} // namespace orvane::io
