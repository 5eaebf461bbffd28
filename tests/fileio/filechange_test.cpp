// Recordings whose files another program cuts short, rewrites or replaces while they are open:
// no read ends the process, none takes the changed bytes as the recording's, and a file
// renamed over the recording leaves it whole.
#include "fileio/dataloader.h"
#include "utils/orvbase/mappedfiles.h"
#include "utils/orvbase/orvdata.h"

#include "support/testsupport.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

using namespace orvane;
using namespace orvane::fileio;

namespace {

std::string readBytes(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    const QByteArray b = f.readAll();
    return std::string(b.constData(), size_t(b.size()));
}

void writeBytes(const std::string &path, const std::string &bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path;
    f.write(bytes.data(), qint64(bytes.size()));
}

// An XDAT file of `pairs` current/voltage pairs, larger than a page when pairs is large.
std::string xdat(size_t pairs)
{
    std::string b(96, '\0');
    const int32_t start[7] = {2024, 3, 5, 9, 7, 3, 0};
    std::memcpy(b.data() + 12, start, sizeof start);
    const int32_t codes[2] = {5, 1};
    std::memcpy(b.data() + 76, codes, sizeof codes);
    std::mt19937 gen(7);
    for (size_t i = 0; i < 2 * pairs; ++i) {
        const float v = float(gen() % 20000) / 100.0f + 1.0f; // never 0
        b.append(reinterpret_cast<const char *>(&v), 4);
    }
    return b;
}

std::string rawFloats(size_t n)
{
    std::string b;
    for (size_t i = 0; i < n; ++i) {
        const float v = float(i % 977) + 0.5f;
        b.append(reinterpret_cast<const char *>(&v), 4);
    }
    return b;
}

// A TDMS file of one little-endian float32 channel whose samples start on a multiple of 4
// bytes, so that they are mapped where they lie.
std::string tdmsFloat32(size_t n)
{
    auto u32 = [](std::string &b, uint32_t v) { b.append(reinterpret_cast<const char *>(&v), 4); };
    auto u64 = [](std::string &b, uint64_t v) { b.append(reinterpret_cast<const char *>(&v), 8); };
    auto text = [&](std::string &b, const std::string &t) {
        u32(b, uint32_t(t.size()));
        b += t;
    };
    for (std::string channel = "c";; channel += "c") {
        std::string meta;
        u32(meta, 3);
        text(meta, "/");
        u32(meta, 0xFFFFFFFF);
        u32(meta, 0);
        text(meta, "/'g'");
        u32(meta, 0xFFFFFFFF);
        u32(meta, 0);
        text(meta, "/'g'/'" + channel + "'");
        u32(meta, 20); // raw data index: float32, one dimension, n values
        u32(meta, 9);
        u32(meta, 1);
        u64(meta, n);
        u32(meta, 1);
        text(meta, "wf_increment");
        u32(meta, 10);
        const double dt = 2e-6;
        meta.append(reinterpret_cast<const char *>(&dt), 8);
        if ((28 + meta.size()) % 4 != 0)
            continue;
        std::string b = "TDSm";
        u32(b, 0x2 | 0x4 | 0x8); // metadata, new object list, raw data
        u32(b, 4713);
        u64(b, meta.size() + 4 * n);
        u64(b, meta.size());
        b += meta;
        for (size_t i = 0; i < n; ++i) {
            const float v = float(i % 613) - 100.25f;
            b.append(reinterpret_cast<const char *>(&v), 4);
        }
        return b;
    }
}

std::vector<SampleArray> channelsOf(const OrvSamDataPtr &rec)
{
    std::vector<SampleArray> out;
    for (const auto &[sweep, data] : *rec)
        for (const auto &[name, ch] : data->channelDict())
            out.push_back(ch->data());
    return out;
}

// Every sample through the flat view (the route of the viewer, the statistics and the save);
// false when the read was refused.
bool readFlat(const SampleArray &a, double &sum)
{
    try {
        a.visit([&](auto s) {
            for (auto v : s)
                sum += double(v);
        });
        return true;
    } catch (const FileChangedError &) {
        return false;
    }
}

enum class Change { Half, Header, Overwritten, RenamedOver };

struct Fixture {
    const char *name;     // as saved in the temporary folder
    std::string bytes;    // the file
    uint64_t headerBytes; // where the samples start
};

TEST(FileChange, aChangedRecordingIsRefusedAndNeverEndsTheProcess)
{
    auto fixture = [](const char *rel) { return readBytes(test::dataPath(rel)); };
    const Fixture fixtures[] = {
        {"big.xdat", xdat(300000), 96},
        {"small.xdat", fixture("fileio/xdat/small.xdat"), 96}, // shorter than a page
        {"trace.dat", rawFloats(500000), 0},
        {"float32.tdms", tdmsFloat32(300000), 28},
        {"raw1.tdms", fixture("fileio/tdms/raw1.tdms"), 28},
        {"big_endian.tdms", fixture("fileio/tdms/big_endian.tdms"), 28},
        {"gapfree.abf", fixture("fileio/abf/16d22006_kim_gapfree.abf"), 512},
        {"abf1.abf", fixture("fileio/abf/05210017_vc_abf1.abf"), 512},
    };
    const std::pair<Change, const char *> changes[] = {
        {Change::Half, "is "},
        {Change::Header, "is "},
        {Change::Overwritten, "was rewritten"},
        {Change::RenamedOver, nullptr},
    };
    for (const Fixture &f : fixtures)
        for (const auto &[change, says] : changes) {
            SCOPED_TRACE(std::string(f.name) + " change " + std::to_string(int(change)));
            QTemporaryDir dir;
            const std::string path = dir.filePath(f.name).toStdString();
            writeBytes(path, f.bytes);
            const LoadAnswer answer = DataLoad(path).read();
            ASSERT_TRUE(answer.flag) << answer.msg;
            const std::vector<SampleArray> channels =
                channelsOf(std::get<OrvSamDataPtr>(answer.datas));
            ASSERT_FALSE(channels.empty());
            // Both routes: mapped where they lie, and converted where read.
            if (std::string(f.name) == "float32.tdms" || std::string(f.name) == "trace.dat") {
                EXPECT_TRUE(channels[0].isMapped() && !channels[0].isLazy());
            }
            std::vector<std::vector<double>> before;
            for (const SampleArray &a : channels)
                before.push_back(a.toDoubles());
            // A lazy channel read whole into memory before the change is kept as it was read.
            const bool converted = channels[0].isLazy();
            if (converted) {
                double ignored = 0;
                ASSERT_TRUE(readFlat(channels[0], ignored));
            }

            switch (change) {
            case Change::Half:
            case Change::Header: {
                QFile file(QString::fromStdString(path));
                ASSERT_TRUE(file.resize(change == Change::Half ? qint64(f.bytes.size() / 2)
                                                               : qint64(f.headerBytes)));
                break;
            }
            case Change::Overwritten: {
                std::string other = f.bytes;
                for (size_t i = f.headerBytes; i < other.size(); ++i)
                    other[i] = char(~other[i]);
                QFile file(QString::fromStdString(path));
                ASSERT_TRUE(file.open(QIODevice::ReadWrite)); // in place, as a re-recording
                file.write(other.data(), qint64(other.size()));
                // Written later than it was opened: the clock's step can be coarser than a test.
                ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                             QFileDevice::FileModificationTime));
                break;
            }
            case Change::RenamedOver: {
                const std::string other = path + ".new";
                writeBytes(other, std::string(f.bytes.size(), '\x7f'));
                ASSERT_TRUE(std::rename(other.c_str(), path.c_str()) == 0);
                break;
            }
            }

            for (size_t c = 0; c < channels.size(); ++c) {
                SCOPED_TRACE("channel " + std::to_string(c));
                const SampleArray &a = channels[c];
                const auto why = a.changedOnDisk();
                if (!says || (converted && c == 0)) {
                    // The recording holds its own bytes still: read as they were.
                    EXPECT_FALSE(why) << *why;
                    EXPECT_EQ(a.toDoubles(), before[c]);
                    EXPECT_EQ(a.copy().toDoubles(), before[c]);
                    continue;
                }
                ASSERT_TRUE(why);
                EXPECT_NE(why->find(path), std::string::npos) << *why;
                EXPECT_NE(why->find(says), std::string::npos) << *why;
                EXPECT_THROW(a.toDoubles(), FileChangedError);
                EXPECT_THROW(a.copy(), FileChangedError);
                // Past the new end: zeros or a refusal, never the end of the process.
                double sum = 0;
                readFlat(a, sum);
                EXPECT_THROW(a.requireUnchanged(), FileChangedError);
            }
        }
}

// Every way of reading samples refuses those of a changed file after it has read them,
// whatever the read's size: a readout of one sample, the mean of a four-sample recording, a
// pass whose file is cut while it reads.
TEST(FileChange, everyReadOfAChangedFileIsRefusedAfterIt)
{
    const std::pair<const char *, std::string> files[] = {
        {"four.dat", rawFloats(4)},      // mapped
        {"four.xdat", xdat(4)},          // converted where read
        {"long.dat", rawFloats(300000)}, // mapped, many pages
        {"long.xdat", xdat(300000)},     // converted where read, many chunks
    };
    using Read = std::function<void(const OrvChannel &)>;
    const std::pair<const char *, Read> reads[] = {
        {"at", [](const OrvChannel &ch) { ch.data().at(ch.size() - 1); }},
        {"mean", [](const OrvChannel &ch) { ch.mean(); }},
        {"visit", [](const OrvChannel &ch) { ch.data().visit([](auto) {}); }},
        {"visitChunks",
         [](const OrvChannel &ch) { ch.data().visitChunks(0, 2, [](size_t, auto) {}); }},
    };
    for (const auto &[name, bytes] : files) {
        for (bool during : {false, true})
            for (const auto &[how, read] : reads) {
                SCOPED_TRACE(std::string(name) + " " + how + (during ? " during" : " before"));
                QTemporaryDir dir;
                const std::string path = dir.filePath(name).toStdString();
                writeBytes(path, bytes);
                const LoadAnswer answer = DataLoad(path).read();
                ASSERT_TRUE(answer.flag) << answer.msg;
                const auto rec = std::get<OrvSamDataPtr>(answer.datas);
                const OrvChannel &ch = *rec->begin()->second->channelDict().begin()->second;
                const QString file = QString::fromStdString(path);
                if (!during) {
                    ASSERT_TRUE(QFile::resize(file, qint64(bytes.size() / 2)));
                    EXPECT_THROW(read(ch), FileChangedError);
                    continue;
                }
                // Cut from inside the pass, after its first chunk was read whole: through a
                // flat view or in chunks. (A flat view of a converted source holds the samples
                // read whole before the cut: those are the recording's.)
                if (std::string(how) == "visit" && ch.data().isLazy())
                    continue;
                bool cut = false;
                const qint64 half = qint64(bytes.size() / 2); // clang 14 captures no binding
                const auto cutOnce = [&] {
                    if (!cut)
                        cut = QFile::resize(file, half);
                };
                if (std::string(how) == "visit")
                    EXPECT_THROW(ch.data().visit([&](auto) { cutOnce(); }), FileChangedError);
                else
                    EXPECT_THROW(
                        ch.data().visitChunks(0, ch.size(), [&](size_t, auto) { cutOnce(); }),
                        FileChangedError);
                EXPECT_TRUE(cut);
                EXPECT_THROW(read(ch), FileChangedError);
            }
    }
}

// Recordings held in a project file are mapped from it at the array's offset.
TEST(FileChange, samplesMappedFromInsideAFileCutShort)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("project.orv").toStdString();
    const std::string bytes = std::string(4096 * 3, 'p') + rawFloats(200000);
    writeBytes(path, bytes);
    const SampleArray a = SampleArray::mapFile(path, 4096 * 3, 200000, orvane::SampleType::Float32);
    EXPECT_TRUE(a.isMapped());
    EXPECT_FALSE(a.changedOnDisk());
    ASSERT_TRUE(QFile::resize(QString::fromStdString(path), 4096 * 4));
    double sum = 0;
    readFlat(a, sum); // the pages past the end read as zeros
    ASSERT_TRUE(a.changedOnDisk());
    EXPECT_NE(a.changedOnDisk()->find("is 16384 bytes long"), std::string::npos);
    EXPECT_THROW(a.toDoubles(), FileChangedError);
    // Closing the project moves its mappings to copies of their own: not those of a changed
    // file, whose copy would hold the zeros as samples.
    ASSERT_EQ(mappedFiles(a).size(), 1u);
    EXPECT_THROW(moveMappingsOff(mappedFiles(a).front(), dir.path().toStdString()),
                 FileChangedError);
    EXPECT_TRUE(a.changedOnDisk());
}

} // namespace
