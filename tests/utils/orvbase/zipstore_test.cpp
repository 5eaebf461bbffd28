// Stored archives: what the writer produces opens in Python's zipfile (nested archives and
// ZIP64 records included), and the reader finds every member's bytes or names the fault.
#include "support/testsupport.h"
#include "utils/orvbase/zipstore.h"

#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>

using namespace orvane;

namespace {

// The stream is a temporary, so it is flushed and closed by the end of its statement and the
// returned path names a complete file. An older file at the path is replaced.
std::string writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// pread takes its own offset and leaves the descriptor's position alone, so reading back does not
// disturb later use of the same fd. A short read fails the test.
std::string readAt(int fd, uint64_t at, size_t n)
{
    std::string s(n, '\0');
    EXPECT_EQ(::pread(fd, s.data(), n, off_t(at)), ssize_t(n));
    return s;
}

} // namespace

TEST(ZipStore, nestedArchiveRoundTripAndZipfileReadsIt)
{
    QTemporaryDir dir;
    // 3145728 bytes of 'x' and a three-byte tail: a read that starts or stops in the wrong place
    // loses the tail.
    const std::string a =
        writeFile(dir.filePath("a").toStdString(), std::string(3 << 20, 'x') + "end");
    const std::string b = writeFile(dir.filePath("b").toStdString(), "");
    const std::string path = dir.filePath("p.zip").toStdString();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    {
        ZipWriter outer(fd, "p.zip");
        outer.addFile("plain.bin", a);
        outer.beginMember("Folder 1.orvfd");
        // Both writers share one descriptor: the inner archive is written as the body of the
        // member just begun. It has to be finished before endMember(), which records the size and
        // CRC of the whole inner archive, its directory included.
        ZipWriter inner(fd, "inner");
        inner.addFile("Data.orvdat", a);
        inner.addFile("empty", b);
        inner.finish();
        outer.endMember(inner.size(), inner.crc());
        outer.finish("{\"version\": \"x\"}");
    }
    struct stat st {};
    ::fstat(fd, &st);
    const ZipDirectory d = readZipDirectory(fd, 0, uint64_t(st.st_size), "p.zip");
    ASSERT_EQ(d.members.size(), 2u);
    EXPECT_EQ(d.comment, "{\"version\": \"x\"}");
    EXPECT_EQ(d.members[1].name, "Folder 1.orvfd");
    // The same reader works on a window of the file, here the nested archive's range. The offsets
    // it returns count from the start of the file, not of the window, so readAt() takes them as
    // they are.
    const ZipDirectory in = readZipDirectory(fd, d.members[1].dataOffset, d.members[1].size, "in");
    ASSERT_EQ(in.members.size(), 2u);
    const std::string data = readAt(fd, in.members[0].dataOffset, size_t(in.members[0].size));
    EXPECT_EQ(data.substr(data.size() - 3), "end");
    EXPECT_EQ(in.members[0].crc,
              uint32_t(crc32(0, reinterpret_cast<const Bytef *>(data.data()), uInt(data.size()))));
    // The CRC handed to endMember() must match one computed from the bytes on disk.
    EXPECT_EQ(fileCrc32(fd, d.members[1].dataOffset, d.members[1].size, "in"), d.members[1].crc);
    // Every member's bytes start aligned in the file, so samples are mapped aligned.
    for (const ZipDirectory *z : {&d, &in})
        for (const ZipMember &m : z->members)
            EXPECT_EQ(m.dataOffset % kZipAlignment, 0u) << m.name;
    ::close(fd);
    std::string out;
    const std::string py =
        "import io,zipfile,sys\n"
        "z=zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None\n"
        "assert z.comment==b'{\"version\": \"x\"}'\n"
        "assert z.read('plain.bin')==b'x'*(3<<20)+b'end'\n"
        "i=zipfile.ZipFile(io.BytesIO(z.read('Folder 1.orvfd'))); assert i.testzip() is None\n"
        "assert i.namelist()==['Data.orvdat','empty'] and i.read('empty')==b''\n"
        "assert i.read('Data.orvdat')==b'x'*(3<<20)+b'end'\n";
    writeFile(dir.filePath("check.py").toStdString(), py);
    EXPECT_EQ(test::runCommand(
                  test::python() + " " + dir.filePath("check.py").toStdString() + " " + path, &out),
              0)
        << out;
}

TEST(ZipStore, aTooLongMemberNameIsQuotedByWholeCharacters)
{
    QTemporaryDir dir;
    const std::string one = writeFile(dir.filePath("one").toStdString(), "1");
    const int fd =
        ::open(dir.filePath("long.zip").toStdString().c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ZipWriter w(fd, "long.zip");
    // One byte and then two-byte characters keep the size odd: the loop passes 65535, the most a
    // 16-bit length field holds, and ends at 65537. One character sits on bytes 63 and 64, counted
    // from 0, so a cut after 64 bytes halves it.
    std::string name = "a";
    while (name.size() <= 65535)
        name += "\xc3\xa9"; // the 64-byte quote ends inside one of these
    try {
        w.addFile(name, one);
        ADD_FAILURE() << "a member name of " << name.size() << " bytes was written";
    } catch (const std::runtime_error &e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("longer than 65535 bytes"), std::string::npos) << what;
        // Decoding replaces a broken sequence with U+FFFD, so a message with half a character does
        // not survive the round trip.
        EXPECT_EQ(QString::fromStdString(what).toStdString(), what) << "not UTF-8";
    }
    ::close(fd);
}

TEST(ZipStore, manyMembersUseZip64Records)
{
    QTemporaryDir dir;
    const std::string one = writeFile(dir.filePath("one").toStdString(), "1");
    const std::string path = dir.filePath("many.zip").toStdString();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    {
        ZipWriter w(fd, "many.zip");
        // The plain end record counts members in 16 bits, up to 65535, so 70000 need the ZIP64
        // one.
        for (int i = 0; i < 70000; ++i)
            w.addFile(std::to_string(i), one);
        w.finish();
    }
    struct stat st {};
    ::fstat(fd, &st);
    EXPECT_EQ(readZipDirectory(fd, 0, uint64_t(st.st_size), "many").members.size(), 70000u);
    ::close(fd);
    std::string out;
    EXPECT_EQ(test::runCommand(test::python() +
                                   " -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                                   "assert len(z.namelist())==70000 and z.read('69999')==b'1'\" " +
                                   path,
                               &out),
              0)
        << out;
}

TEST(ZipStore, damagedDirectoriesAreRefusedByName)
{
    QTemporaryDir dir;
    const std::string a = writeFile(dir.filePath("a").toStdString(), "payload");
    const std::string path = dir.filePath("z.zip").toStdString();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    {
        ZipWriter w(fd, "z.zip");
        w.addFile("m", a);
        w.finish();
    }
    struct stat st {};
    ::fstat(fd, &st);
    const uint64_t size = uint64_t(st.st_size);
    const std::string good = readAt(fd, 0, size_t(size));
    ::close(fd);
    // Written without a comment, the archive ends in a 22-byte end record. The truncated case
    // keeps that record after the first 20 bytes, 42 in all, too few for the directory it
    // describes.
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no end record", std::string(100, 'x')},
        {"truncated directory", good.substr(0, 20) + good.substr(good.size() - 22)},
        {"member count",
         [&] {
             // Byte 10 of the end record is the low byte of the total member count, which was 1.
             std::string s = good;
             s[s.size() - 22 + 10] = '\x30'; // 48 members claimed
             return s;
         }()},
        {"header offset",
         [&] {
             std::string s = good;
             // Bytes 42 to 45 of a directory entry hold the offset of the member's local header;
             // the two low ones become 0x7f7f, 32639.
             const size_t cd = s.find("PK\x01\x02");
             s[cd + 42] = '\x7f';
             s[cd + 43] = '\x7f';
             return s;
         }()},
    };
    for (const Case &c : cases) {
        const std::string p = writeFile(dir.filePath("bad.zip").toStdString(), c.bytes);
        fd = ::open(p.c_str(), O_RDONLY);
        try {
            // The reader must throw for every case, and its message must carry the name passed
            // here.
            readZipDirectory(fd, 0, c.bytes.size(), "'bad.zip'");
            ADD_FAILURE() << c.what;
        } catch (const std::runtime_error &e) {
            EXPECT_NE(std::string(e.what()).find("'bad.zip'"), std::string::npos) << e.what();
        }
        ::close(fd);
    }
}
