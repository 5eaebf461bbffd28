/*
 * Turns a headerless float32 file into a one-channel record: the mapped bytes give the layout, the
 * file's stamp fills the record's info, and the caller's rate and unit describe the channel.
 */
#include "fileio/datafileio/rawbinaryfile.h"

#include "fileio/datafileio/channelsamples.h"
#include "fileio/datafileio/xdatheader.h"

namespace orvane::fileio {

OrvSamDataPtr PureData_io::read() const
{
    const QString path = QString::fromStdString(filename);
    // This local owner ends with the call, so the channel made below must hold its own share of
    // the map, which MappedFile::shared() can give.
    const auto file = MappedFile::open(path);
    const ChannelLayout layout = rawFloat32Layout(ByteReader(file->bytes(), filename));
    auto record = std::make_shared<OrvSamData>();
    const FileStamp stamp = modificationStamp(path);
    record->setFileinfo(ValueDict{{"filename", Value(filename)},
                                  {"filedate", Value(stamp.date)},
                                  {"filetime", Value(stamp.time)}});
    ValueDict info{{"channelname", Value("Current")},
                   {"unit", unit},
                   {"offset", Value(0)},
                   {"fs", Value(fs)},
                   {"lowpassfilter", Value(0)}};
    ChannelDict channels;
    channels.set("Current",
                 std::make_shared<OrvChannel>(channelSamples(*file, layout), std::move(info)));
    record->set("sweep0", std::make_shared<OrvDataSweep>(std::move(channels), "sweep0"));
    return record;
}

} // namespace orvane::fileio
