/*
 * Moves sample recordings and spectra between their in-memory containers and HDF5 groups of plain
 * arrays. On the way out a container's todf stores its name list, makes one filtered group per
 * sweep or frame and lets that member's tosweepgroup write an array and an information attribute
 * per channel or region. On the way back readSampleItem and readSpeItem take the names from those
 * lists or from the group's children, then pass the arrays to readSamples or readNumericArray.
 * Both directions share the same name escaping, so a name with a slash survives the round trip.
 * The array readers hold the library mutex and compare the claimed length with the file before
 * they allocate.
 */
#include "utils/orvbase/orvstorage.h"

#include "lib/h5/plainarray.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace orvane {

using h5::Error;

namespace {

// Takes the real name and escapes it itself. The number of elements written comes from `dims`
// alone, so `data` has to hold their full product in elements of `dtype`.
void writeContiguous(h5::Group &group, const std::string &name, const std::string &dtype,
                     const std::vector<h5::Size> &dims, const void *data)
{
    h5::Dataset d = h5::createContiguous(group, h5NodeName(name), dtype, dims);
    h5::Size n = 1;
    for (h5::Size k : dims)
        n *= k;
    // One extent of 0 makes the product 0, as {0, 512} does, and the buffer may then be null. The
    // dataset is still created and marked, so an empty array keeps its shape; no extents at all
    // leave n at 1, a single element.
    if (n && data)
        h5::writeWhole(d, dtype, data);
    h5::markArray(d);
}

// One entry that is not text refuses the whole list: these names become keys and node lookups in
// the readers, so skipping one would silently drop a sweep, channel or frame.
std::vector<std::string> textList(const h5::Object &node, const std::string &name)
{
    const Value v = node.attribute(name);
    if (!v.isSequence())
        throw Error("attribute '" + name + "' of '" + node.path() + "' is not a list of names");
    std::vector<std::string> out;
    for (const Value &item : v.items()) {
        if (!item.isText())
            throw Error("attribute '" + name + "' of '" + node.path() +
                        "' holds a name that is not text: " + item.repr());
        out.push_back(item.text());
    }
    return out;
}

ValueDict dictAttribute(const h5::Object &node, const std::string &name)
{
    const Value v = node.attribute(name);
    if (!v.isDict())
        throw Error("attribute '" + name + "' of '" + node.path() + "' is not a dictionary");
    return v.dict();
}

// The attribute holding a member's information: its own name, as other writers store it, or
// in our older files the escaped node name.
std::string infoName(const h5::Object &group, const std::string &name, const std::string &node)
{
    // The real name wins when both attributes exist. With neither present it is the real name
    // again that is returned, so the read that follows fails on the name the user knows.
    return node != name && !group.hasAttribute(name) && group.hasAttribute(node) ? node : name;
}

Value listOf(const std::vector<std::string> &names)
{
    ValueList items;
    for (const auto &n : names)
        items.emplace_back(n);
    return Value::list(std::move(items));
}

} // namespace

// Escaping "%" as well keeps the mapping reversible: a real name "a%2Fb" is stored as "a%252Fb"
// and comes back unchanged, where otherwise it would be decoded to "a/b". A dot is escaped only
// when it is the whole name.
std::string h5NodeName(const std::string &name)
{
    if (name == ".")
        return "%2E";
    std::string out;
    for (char c : name) {
        if (c == '%')
            out += "%25";
        else if (c == '/')
            out += "%2F";
        else
            out += c;
    }
    return out;
}

// Decodes in one pass from left to right, so text produced by one escape is not decoded again:
// "%252F" gives "%2F". A "%" before any other pair of characters is copied as it stands.
std::string h5RealName(const std::string &node)
{
    std::string out;
    for (size_t i = 0; i < node.size(); ++i) {
        // The bound asks for two characters after the "%": in "a%2" the "%" is at 1 and 1 + 2 is
        // not below 3, so it is copied literally. After a match the loop's own increment steps
        // over the last character of the code.
        if (node[i] == '%' && i + 2 < node.size()) {
            const std::string code = node.substr(i + 1, 2);
            if (code == "25" || code == "2F" || code == "2E") {
                out += code == "25" ? '%' : code == "2F" ? '/' : '.';
                i += 2;
                continue;
            }
        }
        out += node[i];
    }
    return out;
}

// The escaped node is preferred, and the plain name is tried only when that node is absent. A name
// with a slash is excluded because HDF5 would follow it as a path into another group. If neither
// child exists the escaped name is returned and the caller's open fails.
std::string h5ChildName(const h5::Group &parent, const std::string &name)
{
    const std::string node = h5NodeName(name);
    if (node != name && name.find('/') == std::string::npos && !parent.hasChild(node) &&
        parent.hasChild(name))
        return name;
    return node;
}

h5::Group createFilteredGroup(h5::Group &parent, const std::string &name)
{
    h5::Group g = parent.createGroup(h5NodeName(name));
    g.setAttribute("FILTERS", Value(int64_t(kBlosc9Filters)));
    return g;
}

// The second check can throw after the dataset has been created, so a caller must treat the group
// as incomplete when this fails.
void writePlainArray(h5::Group &group, const std::string &name, const SampleArray &samples)
{
    // Samples of a file changed on disk are not written as the recording's: asked before, and
    // through the checked read as they are copied, which refuses zeros read past the end of a
    // file cut short, then or before (the part then fails).
    samples.requireUnchanged();
    // A lazy reader's samples are converted by the copy, after which they are no file's.
    if (samples.isLazy())
        samples.requireAsOpened();
    // The dataset gets exactly one dimension, the sample count, which is the shape readSamples
    // insists on.
    samples.visit([&](auto s) {
        writeContiguous(group, name, samples.dtypeName(), {h5::Size(s.size())}, s.data());
    });
    // A rewrite no time shows (two in one second, on whole-second stamps): each block copied
    // is compared with its digest.
    samples.requireAsOpened();
}

void writePlainArray(h5::Group &group, const std::string &name, const NdArray &array)
{
    std::vector<h5::Size> dims(array.shape.begin(), array.shape.end());
    writeContiguous(group, name, array.dtype, dims, array.bytes.data());
}

// Decides in order: element type, rank, storage, claimed length, then map or read. The length
// tests have to come before both outcomes, because the count is taken from the file and sizes the
// mapping or the allocation.
SampleArray readSamples(const h5::Dataset &dataset, const std::string &mapFrom, uint64_t mapBase)
{
    std::lock_guard lock(h5::libraryMutex());
    const std::string &what = dataset.path();
    const std::string dtype = h5::dtypeName(dataset);
    if (dtype != "float32" && dtype != "float64")
        throw Error("'" + what + "' holds " + (dtype.empty() ? "no plain numbers" : dtype) +
                    ", not float32 or float64 samples");
    const std::vector<h5::Size> shape = dataset.shape();
    if (shape.size() != 1)
        throw Error("'" + what + "' has " + std::to_string(shape.size()) +
                    " dimensions; samples have one");
    const SampleType st = dtype == "float32" ? SampleType::Float32 : SampleType::Float64;
    const size_t item = sampleTypeSize(st);
    // A damaged file may claim any length, or place the samples anywhere (on its own header):
    // the bytes have to be the array's, inside the file.
    const h5::Storage storage = h5::checkedStorage(dataset, shape[0], item);
    const uint64_t fileSize = h5::fileBytesOf(dataset);
    const size_t n = size_t(shape[0]);
    // Dividing the file size avoids the overflow that n * item could have. A file of 1000 bytes
    // can hold at most 1000 / 8 = 125 float64 samples outside chunks.
    if (storage.layout != h5::Storage::Layout::Chunked && n > fileSize / item)
        throw Error("'" + what + "' claims " + std::to_string(n) + " samples; the file holds " +
                    std::to_string(fileSize) + " bytes");
    // Chunks may be compressed, so more samples than bytes is legitimate; the limit is 1024
    // samples per byte of file. With a file of 999 bytes the largest accepted count is 1000 * 1024
    // = 1024000.
    if (storage.layout == h5::Storage::Layout::Chunked && n > (fileSize + 1) * 1024)
        throw Error("'" + what + "' claims " + std::to_string(n) +
                    " samples, more than the file can hold");
    // A mapping exposes the bytes as they lie on disk, so it needs them in one run and in
    // little-endian order. The dataset's address counts from the start of the HDF5 part: with a
    // base of 4096 and an address of 2048 the samples start at 6144.
    if (!mapFrom.empty() && storage.layout == h5::Storage::Layout::Contiguous &&
        storage.littleEndian && n > 0)
        return SampleArray::mapFile(mapFrom, mapBase + storage.address, n, st);
    // The buffer starts without defined contents, which is fine only because readWhole fills it
    // completely or throws; with no samples there is nothing to fill.
    SampleArray out = SampleArray::uninitialized(st, n);
    if (n)
        h5::readWhole(dataset, dtype, out.mutableRawData());
    return out;
}

NdArray readNumericArray(const h5::Dataset &dataset)
{
    std::lock_guard lock(h5::libraryMutex());
    const std::string &what = dataset.path();
    NdArray out;
    out.dtype = h5::dtypeName(dataset);
    if (out.dtype.empty())
        throw Error("'" + what + "' does not hold plain numbers");
    const std::vector<h5::Size> shape = dataset.shape();
    uint64_t n = 1;
    for (h5::Size d : shape) {
        out.shape.push_back(int64_t(d));
        // The product sticks at UINT64_MAX instead of wrapping: extents of 2^40 and 2^40 would
        // wrap to 0 and pass the size test below. A zero extent still makes the count 0, wherever
        // it stands.
        n = d && n > UINT64_MAX / d ? UINT64_MAX : n * d;
    }
    const size_t item = numericItemSize(out.dtype);
    h5::checkedStorage(dataset, n, item);
    // Here the limit is in bytes, 1024 per byte of file, and is divided by the element size: a
    // file of 999 bytes allows 1000 * 1024 / 8 = 128000 float64 elements. It applies to every
    // storage layout.
    if (n > (h5::fileBytesOf(dataset) + 1) * 1024 / item)
        throw Error("'" + what + "' claims " + std::to_string(n) +
                    " elements, more than the file can hold");
    out.bytes.assign(size_t(n) * item, '\0');
    if (n)
        h5::readWhole(dataset, out.dtype, out.bytes.data());
    return out;
}

// Copies sign and digits into a clean string and leaves the range check to from_chars, so
// 9223372036854775808 is refused with the same exception as a letter.
int64_t wholeNumber(const std::string &text)
{
    const auto b = text.find_first_not_of(" \t\n\r\f\v");
    const auto e = text.find_last_not_of(" \t\n\r\f\v");
    std::string digits;
    bool ok = b != std::string::npos;
    if (ok) {
        const std::string s = text.substr(b, e - b + 1);
        // A plus sign is skipped and not copied because from_chars does not accept one. A sign
        // with nothing after it leaves "" or "-", which from_chars then refuses.
        size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
        if (s[0] == '-')
            digits = "-";
        // Tells whether the previous character was a digit, so an underscore passes only between
        // two digits: "1_0" is read as 10, while "_1", "1_" and "1__0" are refused.
        bool last = false;
        for (; ok && i < s.size(); ++i) {
            if (s[i] >= '0' && s[i] <= '9') {
                digits += s[i];
                last = true;
            } else if (s[i] == '_' && last && i + 1 < s.size() && s[i + 1] >= '0' &&
                       s[i + 1] <= '9')
                last = false;
            else
                ok = false;
        }
    }
    int64_t out = 0;
    if (ok) {
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        ok = r.ec == std::errc() && r.ptr == digits.data() + digits.size();
    }
    if (!ok)
        throw std::invalid_argument("\"" + text + "\" is not a whole number");
    return out;
}

int64_t programVersionNumber(const std::string &version)
{
    std::string s;
    for (char c : version)
        if (c != '.')
            s += c;
    try {
        return wholeNumber(s);
    } catch (const std::invalid_argument &) {
        // Thrown anew so that the message shows the version as it was given, not the text without
        // its dots.
        throw std::invalid_argument("the program version \"" + version +
                                    "\" does not read as a number once its dots are removed");
    }
}

// Returns node names still escaped, so callers decode them. The number is taken from the decoded
// name, since an escape among the first five characters would shift the cut. Listed as sweep10,
// sweep2, the groups come back as sweep2, sweep10.
std::vector<std::string> numericSuffixOrder(const h5::Group &group)
{
    std::vector<std::string> names;
    for (const std::string &child : group.children())
        if (group.isGroup(child))
            names.push_back(child);
    std::vector<std::pair<int64_t, std::string>> keyed;
    for (const std::string &n : names) {
        try {
            const std::string real = h5RealName(n);
            keyed.emplace_back(wholeNumber(real.size() > 5 ? real.substr(5) : ""), n);
        } catch (const std::invalid_argument &) {
            // One name without a number abandons the sorting for the whole group; a partly sorted
            // list would mix two orders.
            return names;
        }
    }
    // Stable, so names with equal numbers such as "sweep1" and "sweep01" keep their listing order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    names.clear();
    for (auto &k : keyed)
        names.push_back(std::move(k.second));
    return names;
}

// ---- writers ----------------------------------------------------------------------------

void OrvDataSweep::tosweepgroup(h5::File &, h5::Group &sweepgroup) const
{
    const std::vector<std::string> names = channels();
    // readSampleItem takes the channels and their order from this list for program versions from
    // 240 on; an array missing from the list would not be loaded.
    sweepgroup.setAttribute("channellist", listOf(names));
    for (const auto &[name, ch] : m_channels) {
        writePlainArray(sweepgroup, name, ch->data());
        // The information sits on the sweep's group under the channel's real name, not on the
        // array itself; dictAttribute looks for it there.
        sweepgroup.setAttribute(name, Value(*ch->infoPtr()));
    }
}

h5::File &OrvSamData::todf(h5::File &hfobj, h5::Group &itemgroup) const
{
    itemgroup.setAttribute("sweeplist", listOf(sweeps()));
    for (const auto &[name, sweep] : *this) {
        h5::Group g = createFilteredGroup(itemgroup, name);
        sweep->tosweepgroup(hfobj, g);
    }
    return hfobj;
}

void OrvSpeFrame::tosweepgroup(h5::File &, h5::Group &sweepgroup) const
{
    // With no list of regions, readSpeItem takes each child of this group for an image, so nothing
    // but two-dimensional numeric arrays may be stored beside them.
    for (const auto &[name, roi] : m_rois) {
        writePlainArray(sweepgroup, name, *roi->data());
        sweepgroup.setAttribute(name, Value(*roi->infoPtr()));
    }
}

h5::File &OrvSpeData::todf(h5::File &hfobj, h5::Group &itemgroup) const
{
    // Tested before the first write, so a spectrum without an axis leaves the group as it was.
    if (!m_wavelength)
        throw Error("cannot store '" + itemgroup.path() + "': the spectrum has no wavelength axis");
    NdArray axis;
    axis.dtype = "float64";
    axis.shape = {int64_t(m_wavelength->size())};
    axis.bytes.assign(reinterpret_cast<const char *>(m_wavelength->data()),
                      m_wavelength->size() * sizeof(double));
    writePlainArray(itemgroup, "wavelength", axis);
    itemgroup.setAttribute("framelist", listOf(frames()));
    for (const auto &[name, frame] : *this) {
        // The axis already occupies "wavelength" in this group, so a frame with that name is
        // caught here. The test uses the escaped name, the one createFilteredGroup will create.
        if (itemgroup.hasChild(h5NodeName(name)))
            throw Error("cannot store frame '" + name + "' of '" + itemgroup.path() +
                        "': the group already holds a member of that name");
        h5::Group g = createFilteredGroup(itemgroup, name);
        frame->tosweepgroup(hfobj, g);
    }
    return hfobj;
}

// ---- readers ----------------------------------------------------------------------------

OrvSamDataPtr readSampleItem(const h5::Group &item, const std::string &version,
                             const std::string &mapFrom, uint64_t mapBase)
{
    auto rec = std::make_shared<OrvSamData>();
    rec->setFileinfo(dictAttribute(item, "fileinfo"));
    std::vector<std::string> sweepNames;
    // The attribute's presence decides here, not the version: a stored list is used even for an
    // old program version, and the numeric order of the groups is the fallback.
    if (item.hasAttribute("sweeplist"))
        sweepNames = textList(item, "sweeplist");
    else
        for (const std::string &n : numericSuffixOrder(item))
            sweepNames.push_back(h5RealName(n));
    for (const std::string &sweepName : sweepNames) {
        // Read inside the loop, so the version text is parsed only when there is a sweep to load.
        const bool old = programVersionNumber(version) < 240;
        const h5::Group sg = item.group(h5ChildName(item, sweepName));
        std::vector<std::string> channelNames;
        if (old) {
            for (const std::string &n : sg.children())
                channelNames.push_back(h5RealName(n));
        } else
            channelNames = textList(sg, "channellist");
        ChannelDict channels;
        for (const std::string &chName : channelNames) {
            const std::string node = h5ChildName(sg, chName);
            SampleArray data = readSamples(sg.dataset(node), mapFrom, mapBase);
            ValueDict info = dictAttribute(sg, infoName(sg, chName, node));
            channels.set(chName, std::make_shared<OrvChannel>(std::move(data), std::move(info)));
        }
        rec->set(sweepName, std::make_shared<OrvDataSweep>(std::move(channels), sweepName));
    }
    return rec;
}

// The axis and the images are read whole into memory; `mapFrom` has no effect here.
OrvSpeDataPtr readSpeItem(const h5::Group &item, const std::string &version,
                          const std::string &mapFrom)
{
    (void)mapFrom;
    auto rec = std::make_shared<OrvSpeData>();
    rec->setFileinfo(dictAttribute(item, "fileinfo"));
    const NdArray axisArray = readNumericArray(item.dataset("wavelength"));
    if (axisArray.shape.size() != 1)
        throw Error("'" + item.path() + "/wavelength' is not a one-dimensional axis");
    auto axis = std::make_shared<std::vector<double>>();
    {
        const size_t item8 = numericItemSize(axisArray.dtype);
        const size_t n = axisArray.bytes.size() / item8;
        axis->resize(n);
        for (size_t i = 0; i < n; ++i) {
            // The bytes are a plain char buffer, so each element is copied out with memcpy instead
            // of being read through a cast pointer, which would break the aliasing rules.
            const char *p = axisArray.bytes.data() + i * item8;
            double v = 0;
            if (axisArray.dtype == "float64")
                std::memcpy(&v, p, 8);
            else if (axisArray.dtype == "float32") {
                float f;
                std::memcpy(&f, p, 4);
                v = f;
            } else if (axisArray.dtype == "int64") {
                int64_t x;
                std::memcpy(&x, p, 8);
                v = double(x);
            } else if (axisArray.dtype == "int32") {
                int32_t x;
                std::memcpy(&x, p, 4);
                v = x;
            } else
                throw Error("'" + item.path() + "/wavelength' holds " + axisArray.dtype +
                            ", not wavelengths");
            (*axis)[i] = v;
        }
    }
    rec->setWavelength(axis);
    std::vector<std::string> frameNames;
    // For frames the version alone decides: from 240 on a missing "framelist" is an error, and
    // below 240 a list is ignored even if present.
    if (programVersionNumber(version) < 240)
        for (const std::string &n : numericSuffixOrder(item))
            frameNames.push_back(h5RealName(n));
    else
        frameNames = textList(item, "framelist");
    for (const std::string &frameName : frameNames) {
        const h5::Group fg = item.group(h5ChildName(item, frameName));
        RoiDict rois;
        for (const std::string &node : fg.children()) {
            NdArray image = readNumericArray(fg.dataset(node));
            if (image.shape.size() != 2)
                throw Error("'" + fg.childPath(node) + "' is not a two-dimensional image");
            const std::string name = h5RealName(node);
            auto roi = std::make_shared<OrvROI>(std::move(image),
                                                dictAttribute(fg, infoName(fg, name, node)));
            // The record and its regions share one axis object, so a change made through any of
            // them is seen by the others.
            roi->setWavelength(axis);
            rois.set(name, std::move(roi));
        }
        rec->set(frameName, std::make_shared<OrvSpeFrame>(std::move(rois), frameName));
    }
    return rec;
}

} // namespace orvane
