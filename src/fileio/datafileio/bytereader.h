#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane::fileio {

// A reader's failure: the text names the file, the field or offset and what was expected.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bounds-checked little- or big-endian loads from a file's bytes. Every load names the field it
// reads, so a short or damaged file is refused with "<file>: <field> at byte N lies past the
// end of the file (M bytes)" rather than read out of range.
class ByteReader {
public:
    ByteReader(std::span<const uint8_t> bytes, std::string fileLabel, bool bigEndian = false)
        : m_bytes(bytes), m_label(std::move(fileLabel)), m_big(bigEndian)
    {
    }

    std::span<const uint8_t> bytes() const { return m_bytes; }
    uint64_t size() const { return m_bytes.size(); }
    const std::string &label() const { return m_label; }
    bool bigEndian() const { return m_big; }
    void setBigEndian(bool big) { m_big = big; }

    // Throws unless [offset, offset+length) lies within the file.
    void require(uint64_t offset, uint64_t length, std::string_view field) const
    {
        if (offset > m_bytes.size() || length > m_bytes.size() - offset)
            fail(field, offset, length);
    }

    template <typename T> T load(uint64_t offset, std::string_view field) const
    {
        require(offset, sizeof(T), field);
        T v;
        std::memcpy(&v, m_bytes.data() + offset, sizeof(T));
        if (m_big != (std::endian::native == std::endian::big))
            v = swapped(v);
        return v;
    }

    int16_t i16(uint64_t o, std::string_view f) const { return load<int16_t>(o, f); }
    uint16_t u16(uint64_t o, std::string_view f) const { return load<uint16_t>(o, f); }
    int32_t i32(uint64_t o, std::string_view f) const { return load<int32_t>(o, f); }
    uint32_t u32(uint64_t o, std::string_view f) const { return load<uint32_t>(o, f); }
    int64_t i64(uint64_t o, std::string_view f) const { return load<int64_t>(o, f); }
    uint64_t u64(uint64_t o, std::string_view f) const { return load<uint64_t>(o, f); }
    float f32(uint64_t o, std::string_view f) const { return load<float>(o, f); }
    double f64(uint64_t o, std::string_view f) const { return load<double>(o, f); }

    std::string_view text(uint64_t offset, uint64_t length, std::string_view field) const
    {
        require(offset, length, field);
        return {reinterpret_cast<const char *>(m_bytes.data() + offset), size_t(length)};
    }

    [[noreturn]] void fail(std::string_view field, uint64_t offset, uint64_t length) const;
    [[noreturn]] void invalid(std::string_view what) const;

    template <typename T> static T swapped(T v)
    {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(b[i], b[sizeof(T) - 1 - i]);
        std::memcpy(&v, b, sizeof(T));
        return v;
    }

private:
    std::span<const uint8_t> m_bytes;
    std::string m_label;
    bool m_big = false;
};

} // namespace orvane::fileio
