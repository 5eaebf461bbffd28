/*
 * Builds a record of sweeps and channels from the parsed contents of a TDMS file. read() maps the
 * file, lets parseTdms() decode it and makes one sweep per group, while getchanne() joins a
 * channel's samples with the info settled by tdmsChannelInfo(). Names pass through tdmsName() and
 * then uniqueName(), so the key a channel is stored under is also its "channelname". A numeric
 * channel without a usable sampling rate throws, which ends the read of the whole file.
 */
#include "fileio/datafileio/tdmsreader.h"

#include "fileio/datafileio/channelsamples.h"
#include "fileio/datafileio/tdmsparser.h"

#include <QLoggingCategory>

#include <cmath>

namespace orvane::fileio {

Q_LOGGING_CATEGORY(lcTdms, "orvane.fileio.datafileio.tdmsreader")

namespace {

// Only ASCII letters, digits and the underscore count, so a name with accented letters fails on
// its UTF-8 bytes. An empty name or a leading digit fails too.
bool isIdentifier(const std::string &s)
{
    if (s.empty())
        return false;
    auto alpha = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (!alpha(s[0]))
        return false;
    for (char c : s)
        if (!alpha(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

} // namespace

// Only spaces are dropped; a tab or a hyphen stays and makes the name fail. With prefix "sweep"
// and position 0, "Group 1" becomes "Group1", while "1st run" becomes "sweep0".
std::string tdmsName(const std::string &name, const std::string &prefix, size_t position)
{
    std::string s;
    for (char c : name)
        if (c != ' ')
            s.push_back(c);
    return isIdentifier(s) ? s : prefix + std::to_string(position);
}

ValueDict tdmsChannelInfo(const ValueDict &properties, const std::string &channelname,
                          const std::string &label)
{
    ValueDict info = properties;
    // An "fs" among the properties wins and is kept as it stands; "wf_increment" is then not
    // looked at.
    if (!info.contains("fs")) {
        const Value *inc = info.find("wf_increment");
        if (!inc)
            throw ReadError(label + ": channel " + channelname +
                            " has neither \"fs\" nor \"wf_increment\"");
        if (!inc->isNumber())
            throw ReadError(label + ": channel " + channelname + " has a \"wf_increment\" of " +
                            inc->repr() + ", not a number");
        const double step = inc->toDouble();
        const double rate = 1.0 / step;
        // A tiny step can overflow to an infinite rate and a NaN step gives a NaN one; both stop
        // here. The 9e18 bound keeps the conversion to int64_t below in range, whose limit is
        // about 9.22e18.
        if (step == 0.0 || !std::isfinite(rate) || std::fabs(rate) > 9e18)
            throw ReadError(label + ": channel " + channelname + " has a \"wf_increment\" of " +
                            inc->repr() + ", which gives no sampling rate");
        // Rounded up, except that a rate within rounding error of a whole number is that
        // number: LabVIEW stores 20 us as 1.9999999999999998e-05, whose quotient lies just
        // above 50000.
        const double nearest = std::round(rate);
        // The tolerance is relative: at 50000 Hz it is 0.00005 Hz. A step of 0.0003 gives 3333.33,
        // far from whole, and becomes 3334.
        const bool whole = std::fabs(rate - nearest) <= 1e-9 * std::fabs(rate);
        info.set("fs", Value(int64_t(whole ? nearest : std::ceil(rate))));
    }
    // "NI_UnitDescription" overrides both spellings of the unit; without it the lower-case one is
    // copied to the other, or the other way round. Each value is copied before set(), because the
    // pointer leads into the dict that set() changes.
    if (const Value *d = info.find("NI_UnitDescription")) {
        const Value unit = *d;
        info.set("unit", unit);
        info.set("Unit", unit);
    } else if (const Value *u = info.find("unit")) {
        const Value unit = *u;
        info.set("Unit", unit);
    } else if (const Value *u2 = info.find("Unit")) {
        const Value unit = *u2;
        info.set("unit", unit);
    }
    qCDebug(lcTdms).noquote() << QString::fromStdString(Value(info).repr());
    // Reached without a unit only when none of the three properties exists; "Unit" then stays
    // absent.
    if (!info.contains("unit"))
        info.set("unit", Value("unit"));
    // Set last, so these two hold whatever properties of the same names the file brought along.
    info.set("offset", Value(0));
    info.set("channelname", Value(channelname));
    return info;
}

// Layout samples are read through the mapping, decoded ones are copied from `values` because the
// parsed contents are const. A Strings channel would land in the second branch with its `values`,
// so the caller has to filter those out, as read() does.
OrvChannelPtr Tdms_io::getchanne(const TdmsChannel &ch, const std::string &channelname,
                                 const MappedFile &file) const
{
    ValueDict info = tdmsChannelInfo(ch.properties, channelname, filename);
    SampleArray samples = ch.kind == TdmsChannel::Kind::Layout
                              ? channelSamples(file, ch.layout, ch.dtype == "float64")
                              : SampleArray::fromVector(std::vector<double>(ch.values));
    return std::make_shared<OrvChannel>(std::move(samples), std::move(info));
}

OrvSamDataPtr Tdms_io::read() const
{
    const QString path = QString::fromStdString(filename);
    // The mapping has to stay open through the loop below: parseTdms() leaves linear channels in
    // the file, and getchanne() fetches them from it.
    const auto file = MappedFile::open(path);
    const TdmsContents contents = parseTdms(ByteReader(file->bytes(), filename));
    if (contents.groups.empty())
        throw ReadError("Not data exist in this file!");
    auto record = std::make_shared<OrvSamData>();
    for (size_t p = 0; p < contents.groups.size(); ++p) {
        const TdmsGroup &group = contents.groups[p];
        // Names that collide after cleaning get a suffix rather than replacing each other.
        const std::string sweepname =
            uniqueName(tdmsName(group.name, "sweep", p),
                       [&](const std::string &n) { return record->contains(n); });
        ChannelDict channels;
        for (const TdmsChannel &ch : group.channels) {
            // A group that holds nothing but text channels still becomes a sweep, one without
            // channels.
            if (ch.kind == TdmsChannel::Kind::Strings) {
                qCWarning(lcTdms).noquote()
                    << QString::fromStdString(filename + ": text channel " + group.name + "/" +
                                              ch.name + " is not a trace; skipped");
                continue;
            }
            const std::string name =
                uniqueName(tdmsName(ch.name, "ch", p),
                           [&](const std::string &n) { return channels.contains(n); });
            channels.set(name, getchanne(ch, name, *file));
        }
        record->set(sweepname, std::make_shared<OrvDataSweep>(std::move(channels), sweepname));
    }
    const FileStamp stamp = modificationStamp(path);
    ValueDict fileinfo{{"filename", Value(filename)},
                       {"filedate", Value(stamp.date)},
                       {"filetime", Value(stamp.time)}};
    // The file's own properties go in after the three entries above, so a property called
    // "filename" replaces the path.
    fileinfo.update(contents.properties);
    record->setFileinfo(fileinfo);
    return record;
}

} // namespace orvane::fileio
