/*
 * Walks the bytes of an .xls file the way freexl would and throws ReadError at the first length,
 * index or chain that does not hold; a file that passes yields no result. checkXls chooses the
 * path by the leading bytes. A compound file goes to Container, which rebuilds the workbook stream
 * from its sectors, and checkRecords then feeds that stream record by record to Workbook, which
 * keeps the state that spans records and judges the sheets at the end. A bare BIFF 2-4 stream goes
 * to checkLegacy instead. Both paths read fields through Record, whose accessors check the length
 * before they touch a byte.
 */
#include "fileio/xlscheck.h"

#include "fileio/datafileio/bytereader.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

// What freexl 1.0.6 reads, in its order: the checks follow its reading code step by step (even
// where it strays from the format, as in where it looks for the mini FAT), since a check of
// other bytes than it reads guards nothing.
namespace orvane::fileio {

namespace {

// The two markers have different roles in the sector lists: a free slot is passed over, while the
// end marker closes a chain. Both are larger than any sector number a file can hold here, so
// requireSector refuses them where a real sector is due.
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
// freexl's buffer for one record, and its tables of XF records and shared strings.
constexpr uint64_t kRecordBuffer = 8224;
constexpr uint32_t kMaxXf = 8192;
constexpr uint32_t kMaxSharedStrings = 1024 * 1024;
// What freexl may leak of sheets without dimensions (16 bytes a cell): a chart sheet's none.
constexpr uint64_t kMostLeakedCells = uint64_t(1) << 20;

// Does no bounds check: the caller must know that two bytes are there. Building the value byte by
// byte makes it independent of the host's byte order and of alignment.
uint16_t le16(const uint8_t *p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t le32(const uint8_t *p)
{
    // Each byte is widened before its shift; p[3] << 24 on a plain int could run into the sign
    // bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string hex(uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%04X", v);
    return b;
}

// Being noreturn, it can end a branch or a function that would otherwise have to return a value.
[[noreturn]] void refuse(const std::string &label, const std::string &what)
{
    throw ReadError(label + ": " + what);
}

// Serves the messages only. One name covers several types because BIFF versions number the same
// kind of record differently; an unknown type gives "", and name() then leaves out the brackets.
const char *recordName(uint16_t type)
{
    switch (type) {
    case 0x0002:
        return "INTEGER";
    case 0x0003:
    case 0x0203:
        return "NUMBER";
    case 0x0004:
    case 0x0204:
        return "LABEL";
    case 0x0005:
    case 0x0205:
        return "BOOLERR";
    case 0x0009:
    case 0x0209:
    case 0x0409:
    case 0x0809:
        return "BOF";
    case 0x000A:
        return "EOF";
    case 0x001E:
    case 0x041E:
        return "FORMAT";
    case 0x0022:
        return "DATEMODE";
    case 0x003C:
        return "CONTINUE";
    case 0x0042:
        return "CODEPAGE";
    case 0x0043:
    case 0x0243:
    case 0x0443:
    case 0x00E0:
        return "XF";
    case 0x0085:
        return "BOUNDSHEET";
    case 0x00BD:
        return "MULRK";
    case 0x00FC:
        return "SST";
    case 0x00FD:
        return "LABELSST";
    case 0x0200:
        return "DIMENSIONS";
    case 0x027E:
        return "RK";
    default:
        return "";
    }
}

// One record as freexl holds it, with where it came from for the message.
struct Record {
    uint16_t type = 0;
    // A view into the stream or file, not a copy, so a record is good only while those bytes live.
    std::span<const uint8_t> body;
    uint64_t at = 0;
    const char *where = "";
    // need() dereferences this when it refuses, so it must be set before any field is read.
    const std::string *label = nullptr;

    std::string name() const
    {
        const std::string n = recordName(type);
        return "record " + hex(type) + (n.empty() ? "" : " (" + n + ")") + " at byte " +
               std::to_string(at) + " of " + where;
    }
    // The record must hold `bytes` bytes for `field`.
    void need(uint64_t bytes, std::string_view field) const
    {
        // Offsets are 64-bit, so adding a field's width cannot wrap. For a body of 7 bytes, u16(6,
        // ...) asks for 8 and is refused with both numbers in the message.
        if (bytes > body.size())
            refuse(*label, name() + " holds " + std::to_string(body.size()) + " bytes, but " +
                               std::string(field) + " needs " + std::to_string(bytes));
    }
    uint8_t u8(uint64_t off, std::string_view field) const
    {
        need(off + 1, field);
        return body[off];
    }
    uint16_t u16(uint64_t off, std::string_view field) const
    {
        need(off + 2, field);
        return le16(body.data() + off);
    }
    uint32_t u32(uint64_t off, std::string_view field) const
    {
        need(off + 4, field);
        return le32(body.data() + off);
    }
};

// freexl keeps the format of 8192 XF records, yet looks up any index below their count.
void countXf(const Record &r, uint32_t &count)
{
    // The count belongs to the caller and runs across records. It is raised before the test, so
    // record 8192 still passes and record 8193 is refused.
    if (++count > kMaxXf)
        refuse(*r.label, r.name() + " is XF record " + std::to_string(count) + "; more than " +
                             std::to_string(kMaxXf) + " are not read");
}

// A BIFF8 string's flags byte at `at`, the optional run count and extension size it announces,
// then `chars` characters of one or two bytes. Returns the end of the characters.
uint64_t unicodeString(const Record &r, uint64_t at, uint32_t chars, const std::string &field)
{
    const uint8_t flags = r.u8(at, "the flags of " + field);
    // Bit 0x08 announces a two-byte run count, 0x04 a four-byte extension size and 0x01 two-byte
    // characters. With `at` 4, flags 0x09 and 3 characters, the text starts at 4 + 1 + 2 = 7 and
    // ends at 7 + 6 = 13. The runs and the extension data themselves lie after the returned end
    // and are not checked here.
    uint64_t p = at + 1 + (flags & 0x08 ? 2 : 0) + (flags & 0x04 ? 4 : 0);
    r.need(p, "the run count and extension size of " + field);
    p += uint64_t(chars) * (flags & 0x01 ? 2 : 1);
    r.need(p, std::to_string(chars) + " characters of " + field);
    return p;
}

// The shared-string table as freexl parses it across SST and CONTINUE records: a string may
// break off at a record's end and go on in the next record (after a new flags byte) only; its
// formatting runs and extension data may spill into the next record.
class SharedStrings {
public:
    // Call it with the SST record first and then with each CONTINUE in stream order, as the
    // members remember where the table stopped. A call starts in one of three states: table not
    // begun, a string broken off, or between two strings.
    void parse(const Record &r)
    {
        uint64_t p = 0;
        if (!m_started) {
            m_count = r.u32(4, "the string count");
            if (m_count > kMaxSharedStrings)
                refuse(*r.label, r.name() + " claims " + std::to_string(m_count) +
                                     " shared strings, more than the " +
                                     std::to_string(kMaxSharedStrings) + " that are read");
            m_started = true;
            // The strings follow an eight-byte head, of which only the second half, the count of
            // strings, is used.
            p = 8;
        } else if (m_pending > 0) {
            const std::string field = "the rest of shared string " + std::to_string(m_index);
            // The continuing record opens with a flags byte of its own, so the rest of a string
            // may have another character width than its start. With 5 characters pending and bit
            // 0x01 set, the rest ends at byte 1 + 10 = 11.
            const uint8_t flags = r.u8(0, "the flags of " + field);
            p = 1 + uint64_t(m_pending) * (flags & 0x01 ? 2 : 1);
            r.need(p, std::to_string(m_pending) + " characters of " + field);
            p += m_skip;
            if (p > r.body.size() + kRecordBuffer)
                refuse(*r.label, r.name() + ": the formatting data of " + field + " runs " +
                                     std::to_string(p - r.body.size()) + " bytes past the record");
            m_pending = 0;
            m_carry = 0;
            ++m_index;
        }
        const uint64_t size = r.body.size();
        for (; m_index < m_count; ++m_index) {
            // The record is used up but the table is not complete: m_index and m_carry stay as
            // they are for the next CONTINUE.
            if (p >= size)
                return;
            // Applies to the first string after a spill: if the previous record's last string ran
            // 10 bytes over, the next string starts at byte 10 of this one.
            p += m_carry;
            m_carry = 0;
            // Checked before the message is made: a table may hold a million strings.
            const auto need = [&](uint64_t bytes, const char *what) {
                if (bytes > size)
                    r.need(bytes, what + (" of shared string " + std::to_string(m_index)));
            };
            need(p + 3, "the length and flags");
            const uint16_t chars = le16(r.body.data() + p);
            const uint8_t flags = r.body[p + 2];
            uint32_t extra = 0;
            uint64_t q = p + 3;
            if (flags & 0x08) {
                need(q + 2, "the run count");
                // A formatting run takes four bytes, and the extension size counts bytes directly:
                // 3 runs and an extension of 20 make `extra` 32.
                extra += 4 * uint32_t(le16(r.body.data() + q));
                q += 2;
            }
            if (flags & 0x04) {
                need(q + 4, "the extension size");
                extra += le32(r.body.data() + q);
                q += 4;
            }
            const uint64_t bytes = uint64_t(chars) * (flags & 0x01 ? 2 : 1);
            // The checks above ensure q <= size, so the subtraction cannot wrap. If 10 two-byte
            // characters have 12 bytes left, 6 are here and m_pending becomes 4.
            if (bytes > size - q) {
                // Broken off: the rest comes with the next record.
                m_pending = chars - uint32_t((flags & 0x01) ? (size - q) / 2 : size - q);
                // The formatting data comes after the characters, so its length has to wait until
                // the rest of them has been read.
                m_skip = extra;
                return;
            }
            if (chars == 0)
                refuse(*r.label, r.name() + ": shared string " + std::to_string(m_index) +
                                     " has no characters");
            p = q + bytes + extra;
            // freexl counts what spills over in 32 bits: more than a record's worth is none.
            if (p > size + kRecordBuffer)
                refuse(*r.label, r.name() + ": the formatting data of shared string " +
                                     std::to_string(m_index) + " runs " + std::to_string(p - size) +
                                     " bytes past the record");
            // With a record of 8224 bytes and p at 8230, 6 bytes are carried over. p is then past
            // the end, so the next turn of the loop returns before it reads anything.
            m_carry = p >= size ? p - size : 0;
        }
    }

private:
    bool m_started = false;
    // m_index is the string to be read next, or the one that is broken off while m_pending is
    // above 0.
    uint32_t m_count = 0, m_index = 0;
    uint32_t m_pending = 0; // characters of a broken-off string still to come
    uint64_t m_skip = 0;    // formatting bytes after them
    uint64_t m_carry = 0;   // formatting bytes of the last string that spilled into this record
};

// The records of a BIFF5 or BIFF8 workbook stream.
class Workbook {
public:
    explicit Workbook(const std::string &label) : m_label(label) {}

    // Takes the record by value, so that pointing its label at the workbook's own leaves the
    // caller's copy alone. Records must come in stream order, since BOF, sheet and string state
    // all build on earlier ones.
    void record(Record r)
    {
        r.label = &m_label;
        // Handled before m_previous is updated, so that several CONTINUE records in a row all
        // still count as following the SST. Those after any other record are passed over.
        if (r.type == 0x003C) {
            if (m_previous == 0x00FC)
                m_strings.parse(r);
            return;
        }
        m_previous = r.type;
        // Outside a substream nothing but a BOF is accepted. The first one fixes the BIFF version
        // for the whole stream; later ones choose the active sheet.
        if (m_bof != 1) {
            if (r.type != 0x0809)
                refuse(m_label, r.name() + " stands where a BOF record must");
            const uint16_t version = r.u16(0, "the BIFF version");
            r.need(4, "the substream type");
            if (m_bof == -1) {
                if (version != 0x0500 && version != 0x0600)
                    refuse(m_label, r.name() + " gives BIFF version " + hex(version) +
                                        ", neither BIFF5 (0x0500) nor BIFF8 (0x0600)");
                m_biff8 = version == 0x0600;
            } else {
                // freexl takes the first sheet whose offset is this BOF's as the one it fills.
                m_active = -1;
                // Compares with the offsets that BOUNDSHEET records gave earlier. A substream that
                // matches none leaves m_active at -1, and its cells and dimensions are then
                // credited to no sheet.
                for (size_t i = 0; i < m_sheets.size() && m_active < 0; ++i)
                    if (m_sheets[i].offset == r.at)
                        m_active = int(i);
            }
            m_bof = 1;
            return;
        }
        // Notes the cell's position first; the switch below then checks the length that the record
        // type calls for. LABELSST counts as a cell in BIFF8 only, as it does in the switch.
        if (r.type == 0x0203 || r.type == 0x0205 || r.type == 0x027E || r.type == 0x00BD ||
            r.type == 0x0204 || (r.type == 0x00FD && m_biff8))
            cell(r);
        switch (r.type) {
        case 0x000A:
            m_bof = 0;
            break;
        case 0x00FC:
            m_strings.parse(r);
            break;
        case 0x0042:
            r.need(2, "the code page");
            break;
        case 0x0022:
            r.need(2, "the date system");
            break;
        case 0x0085: {
            // BIFF8 puts a flags byte between the length and the name, so the name starts at byte
            // 8 instead of 7. A wide name of 5 characters therefore needs 8 + 10 = 18 bytes.
            const uint8_t chars = r.u8(6, "the sheet name's length");
            if (chars == 0)
                refuse(m_label, r.name() + " names its sheet with no characters");
            const bool wide = m_biff8 && r.u8(7, "the sheet name's flags") != 0;
            r.need((m_biff8 ? 8 : 7) + uint64_t(chars) * (wide ? 2 : 1),
                   std::to_string(chars) + " characters of the sheet name");
            m_sheets.push_back({r.u32(0, "the sheet's offset")});
            break;
        }
        case 0x0200:
            // BIFF8 stores the row bounds in four bytes each where BIFF5 uses two, which accounts
            // for the 4 bytes more.
            r.need(m_biff8 ? 12 : 8, "the sheet's dimensions");
            if (m_active >= 0) {
                // Each one sizes the sheet anew, and freexl drops the cells it had.
                if (m_sheets[m_active].dimensions)
                    refuse(m_label, r.name() + " sizes sheet " + std::to_string(m_active) +
                                        " a second time");
                m_sheets[m_active].dimensions = true;
            }
            break;
        case 0x041E: {
            if (!m_biff8) {
                r.need(3 + uint64_t(r.u8(3, "the format's length")), "the format code");
                break;
            }
            const uint16_t chars = r.u16(2, "the format's length");
            if (chars == 0)
                refuse(m_label, r.name() + " holds a format code of no characters");
            unicodeString(r, 4, chars, "the format code");
            break;
        }
        case 0x00E0:
            r.need(4, "the XF's format");
            countXf(r, m_xfs);
            break;
        // Cell records here begin with six bytes of row, column and XF index. An eight-byte number
        // makes 14, and the four-byte RK value below makes 10.
        case 0x0203:
            r.need(14, "the number cell");
            break;
        case 0x0205:
            r.need(7, "the boolean cell");
            break;
        case 0x027E:
            r.need(10, "the RK cell");
            break;
        case 0x00BD:
            r.need(4, "the cells' row and column");
            break;
        case 0x0204: {
            // The length follows the six bytes of row, column and XF index. BIFF5 text starts
            // right after it at byte 8, one byte a character; in BIFF8 that byte holds the
            // string's flags.
            const uint16_t chars = r.u16(6, "the label's length");
            if (!m_biff8) {
                r.need(8 + uint64_t(chars), std::to_string(chars) + " characters of the label");
                break;
            }
            if (chars == 0)
                refuse(m_label, r.name() + " holds a label of no characters");
            unicodeString(r, 8, chars, "the label");
            break;
        }
        case 0x00FD:
            if (m_biff8)
                r.need(10, "the shared string's index");
            break;
        default:
            break;
        }
    }

    // After the last record. freexl sizes each sheet without a DIMENSIONS record by its cells,
    // but allocates the cells of the sheet it read last each time: right only when that sheet
    // is the one; else it empties a sheet it had read, and leaks a copy for each further one.
    void finish() const
    {
        std::vector<size_t> unsized;
        for (size_t i = 0; i < m_sheets.size(); ++i)
            if (!m_sheets[i].dimensions)
                unsized.push_back(i);
        // Nothing to judge when every sheet had its dimensions, or when the last substream
        // belonged to no listed sheet.
        if (unsized.empty() || m_active < 0)
            return;
        const Sheet &last = m_sheets[m_active];
        // Past this test the last sheet is itself among the unsized ones, so the list holds at
        // least one and the subtraction below cannot go under zero.
        if (last.dimensions)
            refuse(m_label, "sheet " + std::to_string(unsized[0]) +
                                " has no DIMENSIONS record; freexl sizes such a sheet only when it "
                                "is the last it read");
        // Worked out in double, as rows times columns times sheets could outgrow 32 bits. Two
        // unsized sheets, the last reaching row 99 and column 9, give 1 * 100 * 10 * 16 = 16000
        // bytes, which is within the limit. A single unsized sheet gives 0.
        const double leaked = double(unsized.size() - 1) * (double(last.maxRow) + 1) *
                              (double(last.maxColumn) + 1) * 16;
        if (leaked > double(kMostLeakedCells))
            refuse(m_label, std::to_string(unsized.size()) +
                                " sheets have no DIMENSIONS record; each would take " +
                                std::to_string(uint64_t(leaked) / (unsized.size() - 1)) +
                                " bytes of cells");
    }

private:
    struct Sheet {
        // Counted from the start of the stream, as Record::at is, so the two can be compared
        // directly.
        uint32_t offset = 0;
        bool dimensions = false;
        // Zero-based indices, hence the + 1 in finish().
        uint32_t maxRow = 0, maxColumn = 0; // of its cells, while it has no dimensions
    };

    // Reading row and column also proves that the first four bytes are there. The extent is
    // gathered only until the sheet gets a DIMENSIONS record, after which finish() no longer needs
    // it.
    void cell(const Record &r)
    {
        const uint16_t row = r.u16(0, "the cell's row"), column = r.u16(2, "the cell's column");
        if (m_active >= 0 && !m_sheets[m_active].dimensions) {
            Sheet &s = m_sheets[m_active];
            s.maxRow = std::max<uint32_t>(s.maxRow, row);
            s.maxColumn = std::max<uint32_t>(s.maxColumn, column);
        }
    }

    // A reference: the label must outlive the workbook, whose records point to it.
    const std::string &m_label;
    int m_bof = -1; // -1 before the first BOF, 1 inside a substream, 0 between them
    bool m_biff8 = false;
    // Type of the last record that was not a CONTINUE; it tells whose data a CONTINUE carries on.
    uint16_t m_previous = 0;
    uint32_t m_xfs = 0;
    SharedStrings m_strings;
    std::vector<Sheet> m_sheets;
    int m_active = -1;
};

// ---- the compound file --------------------------------------------------------------------

class Container {
public:
    // `file` must hold at least 512 bytes, which checkXls makes sure of: the header fields read
    // here and later go up to byte 512 with no check of their own.
    Container(std::span<const uint8_t> file, const std::string &label)
        : m_file(file), m_label(label), m_header(file.data())
    {
        const uint16_t shift = le16(m_header + 30);
        if (shift != 9 && shift != 12)
            refuse(label, "the compound file's sectors are 2^" + std::to_string(shift) +
                              " bytes, neither 512 nor 4096");
        m_sector = 1u << shift;
        // freexl computes offsets in 32 bits: no sector past 4 GiB is reachable.
        m_sectors = std::min<uint64_t>(file.size(), uint64_t(1) << 32) / m_sector;
        // The header takes up the first sector's room and has no number. A file of 10240 bytes
        // with 512-byte sectors has 20 such pieces, so its sectors are 0 to 18; a partial piece at
        // the end does not count.
        m_sectors = m_sectors > 0 ? m_sectors - 1 : 0;
        m_fatSector.assign(m_sectors, false);
    }

    // The order matters: the FAT must be complete before stream() follows a chain, and readMiniFat
    // sets the sector count and cutoff by which stream() chooses where the workbook lies.
    std::vector<uint8_t> workbookStream()
    {
        readFat();
        readMiniFat();
        return stream();
    }
    // Has its meaning only after workbookStream() has run.
    bool inMiniStream() const { return m_inMini; }

private:
    void requireSector(uint32_t s, const std::string &what) const
    {
        if (s >= m_sectors)
            refuse(m_label, what + " is sector " + std::to_string(s) + ", past the " +
                                std::to_string(m_sectors) + " sectors the file holds");
    }
    // Checks nothing, so requireSector must come first. Sector 0 lies one sector into the file,
    // after the header, and the 64-bit product keeps a high number from wrapping.
    const uint8_t *sector(uint32_t s) const { return m_file.data() + (uint64_t(s) + 1) * m_sector; }

    void addFatSector(uint32_t s, const std::string &what)
    {
        requireSector(s, what);
        // Since no sector is taken twice, the table cannot grow larger than the file itself,
        // however many slots point to the same place.
        if (m_fatSector[s])
            refuse(m_label, what + " is sector " + std::to_string(s) + ", listed before");
        m_fatSector[s] = true;
        // Entries are appended in the order the sectors are listed, which makes m_fat[n] the
        // sector that follows sector n. Adding FAT sectors in another order would change every
        // chain.
        for (uint32_t i = 0; i < m_sector / 4; ++i)
            m_fat.push_back(le32(sector(s) + 4 * i));
    }

    void readFat()
    {
        // The header has room for 109 FAT sector numbers, from byte 76 to byte 512. Further ones
        // are found through the DIFAT chain.
        for (uint32_t i = 0; i < 109; ++i) {
            const uint32_t s = le32(m_header + 76 + 4 * i);
            if (s != kFreeSector)
                addFatSector(s, "FAT sector " + std::to_string(i) + " of the header");
        }
        const uint32_t difatSectors = le32(m_header + 72);
        if (difatSectors > 0)
            readDifat(difatSectors);
        if (m_fat.empty())
            refuse(m_label, "the compound file lists no FAT sector");
    }

    void readDifat(uint32_t difatSectors)
    {
        if (difatSectors > m_sectors)
            refuse(m_label, "the header claims " + std::to_string(difatSectors) +
                                " DIFAT sectors, more than the file holds");
        const uint32_t per = m_sector / 4;
        uint32_t next = le32(m_header + 68), blocks = 0;
        while (true) {
            // `next` is overwritten while the slots are read, so the current sector needs a name
            // of its own.
            const uint32_t here = next;
            requireSector(here, "DIFAT sector " + std::to_string(blocks));
            ++blocks;
            bool end = false;
            for (uint32_t i = 0; i < per; ++i) {
                const uint32_t v = le32(sector(here) + 4 * i);
                if (v == kEndOfChain) {
                    end = true;
                    break;
                }
                // The last slot is no FAT sector but the link to the next DIFAT sector: of the 128
                // slots in 512 bytes, 127 list FAT sectors.
                if (i == per - 1)
                    next = v;
                else if (v != kFreeSector)
                    addFatSector(v, "FAT sector " + std::to_string(i) + " of DIFAT sector " +
                                        std::to_string(blocks - 1));
            }
            // `blocks` grows on each pass and the claimed count was checked against the file, so
            // even links that run in a circle come to an end.
            if (blocks == difatSectors || end)
                break;
        }
        if (blocks != difatSectors)
            refuse(m_label, "the DIFAT chain ends after " + std::to_string(blocks) + " of its " +
                                std::to_string(difatSectors) + " sectors");
    }

    // freexl reads the mini FAT whole from one sector before its first (and uses none of it).
    void readMiniFat()
    {
        m_miniSectors = le32(m_header + 64);
        if (m_miniSectors == 0)
            return;
        m_cutoff = le32(m_header + 56);
        // The start is computed in 32 bits and may wrap: with 512-byte sectors, a first sector of
        // 0 gives 4294966784. The end is then added up in 64 bits, so the comparison with the file
        // size sees the full sum.
        const uint64_t at = uint32_t((le32(m_header + 60) - 1u) * m_sector);
        if (at + uint64_t(m_miniSectors) * m_sector > m_file.size())
            refuse(m_label, "the mini FAT's " + std::to_string(m_miniSectors) +
                                " sectors run past the end of the file");
    }

    std::vector<uint8_t> stream()
    {
        const uint32_t dir = le32(m_header + 48);
        requireSector(dir, "the directory");
        // Only the first directory sector is searched: 4 entries with 512-byte sectors, 32 with
        // 4096-byte ones. The search stops at the workbook, so a root entry after it goes unseen.
        const uint32_t entries = m_sector / 128;
        bool haveRoot = false, found = false;
        uint32_t rootStart = 0, rootSize = 0, start = 0, size = 0;
        for (uint32_t e = 0; e < entries && !found; ++e) {
            const uint8_t *p = sector(dir) + 128 * e;
            const uint16_t nameBytes = le16(p + 64);
            // Keeps the name loop inside the 64 bytes at the start of the entry.
            if (nameBytes > 64)
                refuse(m_label, "directory entry " + std::to_string(e) + " gives its name " +
                                    std::to_string(nameBytes) +
                                    " bytes, more than the 64 an entry holds");
            std::string name;
            // Names are UTF-16 and end at a zero unit. Anything beyond ASCII becomes '?', which is
            // enough because the names compared below are plain ASCII.
            for (uint32_t i = 0; i + 1 < nameBytes && le16(p + i); i += 2)
                name += le16(p + i) < 0x80 ? char(le16(p + i)) : '?';
            if (name == "Root Entry") {
                haveRoot = true;
                rootStart = le32(p + 116);
                rootSize = le32(p + 120);
            }
            if (name == "Workbook" || name == "Book") {
                found = true;
                start = le32(p + 116);
                size = le32(p + 120);
            }
        }
        if (!found)
            refuse(m_label, "none of the first " + std::to_string(entries) +
                                " directory entries is a Workbook or Book stream");
        if (size == 0)
            refuse(m_label, "the workbook stream is empty");
        if (m_miniSectors > 0 && size <= m_cutoff) {
            if (!haveRoot)
                refuse(m_label, "the workbook lies in the mini stream, but no root entry "
                                "comes before it in the directory");
            // The workbook is taken from the first byte of the mini stream; its own start sector
            // plays no part on this path.
            std::vector<uint8_t> mini = chain(rootStart, rootSize, "the mini stream");
            // Checked before the resize, which therefore can only cut the stream and never pad it
            // with zeros.
            if (size > mini.size())
                refuse(m_label, "the workbook stream of " + std::to_string(size) +
                                    " bytes is longer than the mini stream of " +
                                    std::to_string(mini.size()) + " bytes that holds it");
            mini.resize(size);
            m_inMini = true;
            return mini;
        }
        return chain(start, size, "the workbook stream");
    }

    // The `bytes` bytes of the sector chain from `first`, which must end with them.
    std::vector<uint8_t> chain(uint32_t first, uint32_t bytes, const std::string &what) const
    {
        // Comes before the reserve, so a claimed size cannot ask for more memory than the file is
        // long.
        if (bytes > m_file.size())
            refuse(m_label, what + " claims " + std::to_string(bytes) +
                                " bytes, more than the file's " + std::to_string(m_file.size()));
        // Rounds up: 1000 bytes in 512-byte sectors take 2, the second giving only 488. Zero bytes
        // take no sector, and the result is then empty.
        const uint64_t count = (uint64_t(bytes) + m_sector - 1) / m_sector;
        std::vector<uint8_t> out;
        out.reserve(bytes);
        uint32_t s = first;
        for (uint64_t k = 0; k < count; ++k) {
            requireSector(s, "sector " + std::to_string(k) + " of " + what);
            const uint64_t take = std::min<uint64_t>(m_sector, bytes - out.size());
            out.insert(out.end(), sector(s), sector(s) + take);
            // A sector can exist in the file and still lie beyond what the listed FAT sectors
            // describe, so this is a separate test from requireSector.
            if (s >= m_fat.size())
                refuse(m_label,
                       "sector " + std::to_string(s) + " of " + what + " has no FAT entry");
            const uint32_t next = m_fat[s];
            if (k + 1 < count && next == kEndOfChain)
                refuse(m_label, what + "'s sector chain ends after " + std::to_string(k + 1) +
                                    " sectors; its " + std::to_string(bytes) + " bytes need " +
                                    std::to_string(count));
            // This also catches a chain that runs in a circle, as such a chain has no end marker
            // to show at its last expected sector.
            if (k + 1 == count && next != kEndOfChain)
                refuse(m_label, what + "'s sector chain goes on past the " + std::to_string(count) +
                                    " sectors its " + std::to_string(bytes) + " bytes need");
            s = next;
        }
        return out;
    }

    // A view and a reference like the members below it: the file's bytes and the label must
    // outlive the container.
    std::span<const uint8_t> m_file;
    const std::string &m_label;
    const uint8_t *m_header;
    uint32_t m_sector = 512;
    uint64_t m_sectors = 0;
    std::vector<bool> m_fatSector;
    std::vector<uint32_t> m_fat;
    uint32_t m_miniSectors = 0, m_cutoff = 0;
    bool m_inMini = false;
};

// The records of the workbook stream: a stream in sectors ends at a record of type and length
// 0, a mini stream where no further record header fits.
void checkRecords(std::span<const uint8_t> s, bool inMiniStream, const std::string &label)
{
    Workbook book(label);
    uint64_t at = 0;
    // `at` never passes the end, because a record's size is checked against what is left before it
    // is added; the subtraction cannot wrap.
    while (s.size() - at >= 4) {
        const uint16_t type = le16(s.data() + at), size = le16(s.data() + at + 2);
        if (!inMiniStream && type == 0 && size == 0)
            break;
        // Built with an empty body first, so that the size checks can name the record in their
        // messages before the body is known to fit.
        Record r{type, {}, at, "the workbook stream", &label};
        if (size > (inMiniStream ? 8191 : kRecordBuffer))
            refuse(label, r.name() + " claims " + std::to_string(size) +
                              " bytes, more than a record holds");
        if (size > s.size() - at - 4)
            refuse(label, r.name() + " claims " + std::to_string(size) +
                              " bytes, past the end of the stream");
        r.body = s.subspan(at + 4, size);
        book.record(r);
        at += 4 + uint64_t(size);
    }
    // Runs after the last record, since only then is it known which sheets got dimensions and
    // which sheet was read last.
    book.finish();
}

// ---- BIFF 2-4: a bare record stream, one sheet --------------------------------------------

void checkLegacy(std::span<const uint8_t> file, const std::string &label)
{
    // The caller has checked that four bytes are there and that the type is one of the three known
    // here, so whatever is neither 2 nor 3 is version 4.
    const uint16_t bof = le16(file.data());
    const int version = bof == 0x0009 ? 2 : bof == 0x0209 ? 3 : 4;
    uint32_t xfs = 0;
    bool sheetMade = false;
    // Skips the BOF record itself: four bytes of header and the body length it gives. With a
    // length of 4 the next record starts at byte 8.
    uint64_t at = 4 + uint64_t(le16(file.data() + 2));
    while (true) {
        // The first half of the test guards the subtraction in the second: a record that is passed
        // over moves `at` on without a check, possibly beyond the file.
        if (at > file.size() || file.size() - at < 4)
            refuse(label, "the file ends at byte " + std::to_string(file.size()) +
                              " before its EOF record");
        const uint16_t type = le16(file.data() + at), size = le16(file.data() + at + 2);
        Record r{type, {}, at, "the file", &label};
        if (type == 0x008E)
            refuse(label, "a BIFF4 workbook of several sheets is not read");
        // The walk ends well only here; bytes after the EOF record are not looked at.
        if (type == 0x000A)
            return;
        // From here `at` is the start of the body, while r.at still holds the start of the header
        // for the messages.
        at += 4;
        const bool v2 = version == 2, v34 = version != 2;
        // `needs` is the least body length for the fixed fields, and `read` tells whether this
        // version takes the record type at all. Type 0x0203 is passed over in version 2, for
        // example, but must hold 14 bytes in version 3.
        uint64_t needs = 0;
        bool read = true, cell = false;
        switch (type) {
        case 0x0042:
        case 0x0022:
            needs = 2;
            break;
        case 0x001E:
            read = version != 4;
            break;
        case 0x041E:
            read = version == 4;
            break;
        case 0x0043:
            read = v2;
            needs = 3;
            break;
        case 0x0243:
            read = version == 3;
            needs = 2;
            break;
        case 0x0443:
            read = version == 4;
            needs = 2;
            break;
        case 0x0000:
            read = v2;
            needs = 8;
            break;
        case 0x0200:
            read = v34;
            needs = 8;
            break;
        case 0x0002:
            read = v2;
            needs = 9;
            cell = true;
            break;
        // Version 2 cells have seven bytes before the value and later versions six, so the same
        // eight-byte number needs 15 bytes here and 14 under 0x0203.
        case 0x0003:
            read = v2;
            needs = 15;
            cell = true;
            break;
        case 0x0203:
            read = v34;
            needs = 14;
            cell = true;
            break;
        case 0x0005:
            read = v2;
            needs = 8;
            cell = true;
            break;
        case 0x0205:
            read = v34;
            needs = 7;
            cell = true;
            break;
        case 0x027E:
            read = v34;
            needs = 10;
            cell = true;
            break;
        case 0x0004:
            read = v2;
            needs = 8;
            cell = true;
            break;
        case 0x0204:
            read = v34;
            needs = 8;
            cell = true;
            break;
        default:
            read = false;
            break;
        }
        if (read) {
            // Must come before the subspan, which requires that the range lies within the file.
            if (size > kRecordBuffer || size > file.size() - at)
                refuse(label, r.name() + " claims " + std::to_string(size) +
                                  " bytes, more than a record holds or the file has left");
            r.body = file.subspan(at, size);
            r.need(needs, "its fields");
            // Variable-length text is checked in a second step, once the length field itself is
            // known to exist. A version 2 label of 5 characters has its length at byte 7 and needs
            // 8 + 5 = 13 bytes.
            if (type == 0x001E)
                r.need(1 + uint64_t(r.u8(0, "the format's length")), "the format code");
            if (type == 0x041E)
                r.need(3 + uint64_t(r.u8(2, "the format's length")), "the format code");
            if (type == 0x0004)
                r.need(8 + uint64_t(r.u8(7, "the label's length")), "the label");
            if (type == 0x0204)
                r.need(8 + uint64_t(r.u16(6, "the label's length")), "the label");
            if (type == 0x0043 || type == 0x0243 || type == 0x0443)
                countXf(r, xfs);
            // The sheet is made by its DIMENSIONS record or, without one, by its first cell;
            // a DIMENSIONS record after that makes another and leaks the cells of the first.
            const bool dimensions = type == 0x0000 || type == 0x0200;
            if (dimensions && sheetMade)
                refuse(label, r.name() + " sizes the sheet a second time");
            sheetMade = sheetMade || dimensions || cell;
        }
        // Done for records that were passed over too; if this goes past the file, the test at the
        // top of the loop refuses it.
        at += size;
    }
}

} // namespace

void checkXls(std::span<const uint8_t> bytes, const std::string &label)
{
    static constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // The size test comes first because Container reads its header fields without checks. A
    // shorter file with this signature falls through and is refused at the end.
    if (bytes.size() >= 512 && std::equal(kSignature, kSignature + 8, bytes.begin())) {
        Container file(bytes, label);
        // A statement of its own, so that the stream is built before inMiniStream() is asked about
        // it.
        const std::vector<uint8_t> stream = file.workbookStream();
        checkRecords(stream, file.inMiniStream(), label);
        return;
    }
    if (bytes.size() >= 4) {
        const uint16_t bof = le16(bytes.data());
        // Only the BOF types of versions 2 to 4 may open a bare stream. One that begins with
        // 0x0809, the type Workbook expects, is refused below unless it sits in a compound file.
        if (bof == 0x0009 || bof == 0x0209 || bof == 0x0409) {
            checkLegacy(bytes, label);
            return;
        }
    }
    refuse(label, "not an Excel 97-2003 workbook (neither a compound file nor a BIFF record "
                  "stream)");
}

} // namespace orvane::fileio
