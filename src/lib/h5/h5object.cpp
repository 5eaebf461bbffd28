/*
 * Reads and writes HDF5 files through owned ids, turning failed library calls into Error with the
 * text of the HDF5 error stack. A File from create(), open(), openRange() or openImage() hands out
 * its root Group, from which groups and arrays are reached by name, each carrying its path for
 * messages and the file's shared facts for header checks. Library calls are made under one
 * recursive mutex, so methods can lock it and call one another. In read-only files a child's
 * header is checked before the library decodes it. close() reports failed writes, whereas
 * destruction drops them.
 */
#include "lib/h5/h5object.h"

#include "lib/h5/chunkio_p.h"
#include "lib/h5/picklebridge_p.h"
#include "lib/h5/rawfile_p.h"
#include "lib/h5/savedriver_p.h"
#include "lib/h5/windowfile.h"

#include <fcntl.h>
#include <hdf5.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>
#include <memory>
#include <type_traits>

namespace orvane::h5 {

static_assert(std::is_same_v<Id, hid_t> && std::is_same_v<Status, herr_t> &&
              std::is_same_v<Size, hsize_t> && kInvalidId == H5I_INVALID_HID);

namespace {

// Attributes are small by nature; a larger claim is a damaged file.
constexpr hsize_t kMaxAttributeBytes = hsize_t(64) << 20;

std::string nodeName(const std::string &path, const std::string &name)
{
    return "attribute '" + name + "' of '" + (path.empty() ? "/" : path) + "'";
}

herr_t collectError(unsigned n, const H5E_error2_t *err, void *data)
{
    auto *out = static_cast<std::string *>(data);
    if (!err->desc || !*err->desc)
        return 0;
    if (!out->empty())
        *out += "; ";
    *out += err->desc;
    return 0;
}

// Walks from the library call down to the innermost cause, so the message reads from general to
// specific, then clears the stack so that the text is not reported again.
std::string takeErrorStack()
{
    std::string text;
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_DOWNWARD, collectError, &text);
    H5Eclear2(H5E_DEFAULT);
    return text;
}

Handle stringType(size_t size, H5T_cset_t cset)
{
    // H5T_C_S1 is predefined and cannot be altered, hence the copy. `size` may also be
    // H5T_VARIABLE, which makes a variable-length type, as readAttribute() needs.
    Handle type = typeHandle(H5Tcopy(H5T_C_S1), "copy string type");
    check(H5Tset_size(type.id(), size), "set string size");
    check(H5Tset_strpad(type.id(), H5T_STR_NULLTERM), "set string padding");
    check(H5Tset_cset(type.id(), cset), "set string character set");
    return type;
}

void writeScalar(hid_t loc, const std::string &name, hid_t type, const void *data, bool null,
                 const std::string &what)
{
    Handle space = spaceHandle(H5Screate(null ? H5S_NULL : H5S_SCALAR), "dataspace of " + what);
    // Created at once: a look-up first cost every new attribute of a save a search of its
    // node's header. A name already taken fails the creation before anything is changed, and
    // is replaced.
    Handle attr(H5Acreate2(loc, name.c_str(), type, space.id(), H5P_DEFAULT, H5P_DEFAULT),
                H5Aclose);
    if (!attr.valid()) {
        H5Eclear2(H5E_DEFAULT);
        // When the name is not taken, nothing is deleted; a second failure leaves its error stack
        // for check() below.
        if (H5Aexists(loc, name.c_str()) > 0)
            check(H5Adelete(loc, name.c_str()), "replace " + what);
        attr = Handle(H5Acreate2(loc, name.c_str(), type, space.id(), H5P_DEFAULT, H5P_DEFAULT),
                      H5Aclose);
    }
    check(attr.id(), "create " + what);
    if (!null)
        check(H5Awrite(attr.id(), type, data), "write " + what);
}

void writeString(hid_t loc, const std::string &name, const std::string &text, H5T_cset_t cset,
                 const std::string &what)
{
    // HDF5 has no string type of size 0, so empty text becomes a one-byte type with a null
    // dataspace, which readAttribute() turns back into an empty string. Other text takes exactly
    // its length, with no byte for a closing NUL.
    Handle type = stringType(text.empty() ? 1 : text.size(), cset);
    writeScalar(loc, name, type.id(), text.data(), text.empty(), what);
}

// Reads an attribute of numeric class into `count` elements of `memType`.
std::string readNumeric(hid_t attr, hid_t memType, size_t elemSize, hssize_t count,
                        const std::string &what)
{
    std::string bytes(size_t(count) * elemSize, '\0');
    check(H5Aread(attr, memType, bytes.data()), "read " + what);
    return bytes;
}

} // namespace

// Returns the mutex unlocked, for the caller to lock. It is recursive because methods holding it
// call others that lock it again: dataset() goes through isDataset() and hasChild().
std::recursive_mutex &libraryMutex()
{
    static std::recursive_mutex mutex;
    // The thread-safe library keeps an error stack per thread, each printing to stderr by
    // default: every thread that calls in turns its printing off (check() reports instead).
    thread_local bool quiet = false;
    if (!quiet) {
        std::lock_guard lock(mutex);
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
        quiet = true;
    }
    return mutex;
}

// Runs its set-up once per process, whichever thread comes first; the others wait for it. If the
// set-up throws, the flag stays unset and the next call tries again.
void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::lock_guard lock(libraryMutex());
        H5open();
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
        registerBloscFilter();
    });
}

std::string libraryVersion()
{
    unsigned major = 0, minor = 0, release = 0;
    {
        std::lock_guard lock(libraryMutex());
        H5get_libversion(&major, &minor, &release);
    }
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release);
}

// Any negative result is a failure, which fits ids, statuses, lengths and yes/no answers alike; 0
// passes through, so callers of H5Aexists still have to test for it. Call it directly after the
// library call: the next one may clear the error stack the message is built from.
int64_t check(int64_t status, const std::string &what)
{
    if (status >= 0)
        return status;
    std::string stack = takeErrorStack();
    throw Error(stack.empty() ? what + " failed" : what + ": " + stack);
}

Handle &Handle::operator=(Handle &&other) noexcept
{
    // Closing first and swapping after leaves `other` with an invalid id, for which reset() does
    // nothing. Self-assignment must be skipped, or it would close the id it is keeping.
    if (this != &other) {
        reset();
        swap(other);
    }
    return *this;
}

File &File::operator=(File &&other) noexcept
{
    if (this != &other) {
        // The file held so far is closed before m_save is replaced, because its driver was given a
        // bare pointer to that state in create().
        discard();
        m_save = std::move(other.m_save);
        m_handle = std::move(other.m_handle);
        m_facts = std::move(other.m_facts);
        m_path = std::move(other.m_path);
        m_writable = other.m_writable;
    }
    return *this;
}

File::~File()
{
    discard();
}

void File::discard() noexcept
{
    m_facts.reset();
    if (!m_handle.valid())
        return;
    std::lock_guard lock(libraryMutex());
    // A failed write is then reported to HDF5 as done, so its close frees the whole file.
    if (m_save)
        m_save->quiet = true;
    m_handle.reset();
}

// Returns false when the closer fails. The id is forgotten either way, so a second call does
// nothing and returns true.
bool Handle::reset()
{
    bool ok = true;
    if (m_id >= 0 && m_closer) {
        std::lock_guard lock(libraryMutex());
        // Files close with the strong degree: a group or dataset still held when its file
        // closed was closed with it, and its id is gone.
        if (H5Iis_valid(m_id) > 0)
            ok = m_closer(m_id) >= 0;
        if (!ok)
            H5Eclear2(H5E_DEFAULT);
    }
    m_id = H5I_INVALID_HID;
    return ok;
}

void Handle::swap(Handle &other) noexcept
{
    std::swap(m_id, other.m_id);
    std::swap(m_closer, other.m_closer);
}

// This helper and the two after it differ in the closing function, since HDF5 wants each kind of
// id closed by its own. A failed call throws before a Handle is made.
Handle typeHandle(hid_t id, const std::string &what)
{
    check(id, what);
    return Handle(id, H5Tclose);
}

Handle spaceHandle(hid_t id, const std::string &what)
{
    check(id, what);
    return Handle(id, H5Sclose);
}

Handle plistHandle(hid_t id, const std::string &what)
{
    check(id, what);
    return Handle(id, H5Pclose);
}

// ---- Object ----------------------------------------------------------------------------

void Object::checkHeaderOnce() const
{
    if (m_headerChecked)
        return;
    // A store being written holds only what this layer wrote.
    const std::shared_ptr<const FileFacts> facts = fileFacts();
    if (facts || readOnlyFile(id())) {
        HeaderSummary header =
            checkAttributeMessages(id(), "'" + m_path + "'", facts.get(), Attributes::Noted);
        // Attribute damage is kept as text instead of thrown, so children() still works on such a
        // node, while checkAttributesOnce() throws it at each attempt to read an attribute.
        m_attributeDamage = std::move(header.attributeDamage);
        m_attributeNamesKnown = header.allAttributesNamed;
        m_attributeNames = std::move(header.attributeNames);
    }
    m_headerChecked = true;
}

void Object::checkAttributesOnce() const
{
    checkHeaderOnce();
    if (!m_attributeDamage.empty())
        throw Error(m_attributeDamage);
}

bool Object::hasAttribute(const std::string &name) const
{
    std::lock_guard lock(libraryMutex());
    checkAttributesOnce();
    return check(H5Aexists(id(), name.c_str()), "look up " + nodeName(m_path, name)) > 0;
}

std::vector<std::string> Object::attributeNames() const
{
    std::lock_guard lock(libraryMutex());
    checkAttributesOnce();
    // HDF5 1.10 lists attributes through a table that it cannot tear down when one of them
    // fails to decode; names read from the checked header avoid it.
    if (m_attributeNamesKnown)
        return m_attributeNames;
    H5O_info_t info;
    check(H5Oget_info2(id(), &info, H5O_INFO_NUM_ATTRS), "list attributes of '" + m_path + "'");
    std::vector<std::string> names;
    for (hsize_t i = 0; i < info.num_attrs; ++i) {
        // Asked twice: without a buffer for the length, then for the name. For "CLASS" the first
        // call gives 5 and the second is told 6, its closing NUL landing on the string's own
        // terminator.
        ssize_t len = check(
            H5Aget_name_by_idx(id(), ".", H5_INDEX_NAME, H5_ITER_INC, i, nullptr, 0, H5P_DEFAULT),
            "name attribute of '" + m_path + "'");
        std::string name(size_t(len), '\0');
        H5Aget_name_by_idx(id(), ".", H5_INDEX_NAME, H5_ITER_INC, i, name.data(), len + 1,
                           H5P_DEFAULT);
        names.push_back(std::move(name));
    }
    return names;
}

std::string Object::textAttribute(const std::string &name, const std::string &fallback) const
{
    std::lock_guard lock(libraryMutex());
    checkAttributesOnce();
    const std::string what = nodeName(m_path, name);
    // A missing attribute gives the fallback, but one of another type is an Error, so that it is
    // not mistaken for an absent one.
    if (check(H5Aexists(id(), name.c_str()), "look up " + what) <= 0)
        return fallback;
    Handle attr(H5Aopen(id(), name.c_str(), H5P_DEFAULT), H5Aclose);
    check(attr.id(), "open " + what);
    Handle type = typeHandle(H5Aget_type(attr.id()), "type of " + what);
    if (H5Tget_class(type.id()) != H5T_STRING)
        throw Error(what + " is not text");
    // Read without unpickling, so that text ending in '.' comes back as it is stored.
    Value v = readAttribute(name, false);
    if (v.isText())
        return v.text();
    if (v.isBytes())
        return v.rawBytes();
    throw Error(what + " is not text");
}

Value Object::attribute(const std::string &name) const
{
    return readAttribute(name, true);
}

// Maps the stored type to a Value: UTF-8 strings to text, other strings to bytes or the object
// pickled in them, integers to int64, floats to double and one-byte flags to bool. Numbers in a
// scalar dataspace give a single value and those in any other an array. Sizes claimed for
// fixed-width strings and numbers are checked before buffers are allocated from them.
Value Object::readAttribute(const std::string &name, bool unpickle) const
{
    std::lock_guard lock(libraryMutex());
    checkAttributesOnce();
    const std::string what = nodeName(m_path, name);
    if (check(H5Aexists(id(), name.c_str()), "look up " + what) <= 0)
        throw Error(what + " does not exist");
    Handle attr(H5Aopen(id(), name.c_str(), H5P_DEFAULT), H5Aclose);
    check(attr.id(), "open " + what);
    Handle type = typeHandle(H5Aget_type(attr.id()), "type of " + what);
    Handle space = spaceHandle(H5Aget_space(attr.id()), "dataspace of " + what);
    const H5S_class_t spaceClass = H5Sget_simple_extent_type(space.id());
    const H5T_class_t cls = H5Tget_class(type.id());
    const hssize_t count = spaceClass == H5S_NULL ? 0 : H5Sget_simple_extent_npoints(space.id());
    if (count < 0)
        throw Error(what + " has a damaged dataspace");

    if (cls == H5T_STRING) {
        const bool utf8 = H5Tget_cset(type.id()) == H5T_CSET_UTF8;
        std::string text;
        if (spaceClass != H5S_NULL) {
            if (spaceClass != H5S_SCALAR || count != 1)
                throw Error(what + " is an array of strings, which this store does not read");
            if (H5Tis_variable_str(type.id()) > 0) {
                // HDF5 allocates the string and passes its pointer, so it has to be released with
                // H5free_memory; a null pointer reads as empty text.
                Handle mem = stringType(H5T_VARIABLE, utf8 ? H5T_CSET_UTF8 : H5T_CSET_ASCII);
                char *ptr = nullptr;
                check(H5Aread(attr.id(), mem.id(), &ptr), "read " + what);
                if (ptr) {
                    text = ptr;
                    H5free_memory(ptr);
                }
            } else {
                const size_t size = H5Tget_size(type.id());
                if (size == 0 || size > kMaxAttributeBytes)
                    throw Error(what + " claims a string of " + std::to_string(size) + " bytes");
                text.assign(size, '\0');
                check(H5Aread(attr.id(), type.id(), text.data()), "read " + what);
                // numpy drops trailing NULs of fixed-width strings.
                while (!text.empty() && text.back() == '\0')
                    text.pop_back();
            }
        }
        if (utf8)
            return Value(std::move(text));
        // A pickle ends with its STOP opcode, '.', so other strings are spared the attempt. One
        // that ends so by chance but does not unpickle is returned as bytes.
        if (unpickle && !text.empty() && text.back() == '.') {
            if (auto loaded = tryUnpickle(text, what))
                return *loaded;
        }
        return Value::bytes(std::move(text));
    }

    // Numbers are widened to 8 bytes when read, so the limit of 64 MiB allows 67108864 / 8 =
    // 8388608 elements.
    if (count > hssize_t(kMaxAttributeBytes / 8))
        throw Error(what + " claims " + std::to_string(count) + " elements");
    const size_t size = H5Tget_size(type.id());
    if (size == 0 || size > 16)
        throw Error(what + " has an element size of " + std::to_string(size) + " bytes");
    // Takes elements already converted: a 2 x 3 array of 16-bit integers arrives as 48 bytes and
    // gets dtype int64 with shape {2, 3}.
    auto asArray = [&](std::string dtype, std::string bytes) {
        NdArray array;
        array.dtype = std::move(dtype);
        const int rank = H5Sget_simple_extent_ndims(space.id());
        if (rank < 0 || rank > 32)
            throw Error(what + " has a damaged dataspace");
        std::vector<hsize_t> dims(static_cast<size_t>(rank));
        H5Sget_simple_extent_dims(space.id(), dims.data(), nullptr);
        for (hsize_t d : dims)
            array.shape.push_back(int64_t(d));
        array.bytes = std::move(bytes);
        return Value(std::move(array));
    };
    const bool scalar = spaceClass == H5S_SCALAR;
    switch (cls) {
    case H5T_INTEGER: {
        std::string bytes = readNumeric(attr.id(), H5T_NATIVE_INT64, 8, count, what);
        if (scalar) {
            int64_t v;
            std::memcpy(&v, bytes.data(), 8);
            return Value(static_cast<long long>(v));
        }
        return asArray("int64", std::move(bytes));
    }
    case H5T_FLOAT: {
        std::string bytes = readNumeric(attr.id(), H5T_NATIVE_DOUBLE, 8, count, what);
        if (scalar) {
            double v;
            std::memcpy(&v, bytes.data(), 8);
            return Value(v);
        }
        return asArray("float64", std::move(bytes));
    }
    case H5T_BITFIELD:
    case H5T_ENUM: {
        if (size != 1)
            throw Error(what + " is a " + std::to_string(size * 8) +
                        "-bit flag, which this store does not read");
        std::string bytes = readNumeric(attr.id(), type.id(), 1, count, what);
        for (char &c : bytes)
            c = c != 0;
        if (scalar)
            return Value(bytes[0] != 0);
        return asArray("bool", std::move(bytes));
    }
    default:
        throw Error(what + " has a type this store does not read");
    }
}

void Object::setAttribute(const std::string &name, const Value &value)
{
    std::lock_guard lock(libraryMutex());
    const std::string what = nodeName(m_path, name);
    // Text is marked UTF-8 and bytes ASCII, and readAttribute() relies on that to tell them apart:
    // it tries unpickling only on strings not marked UTF-8, so text that ends in '.' is read back
    // as text.
    switch (value.type()) {
    case Value::Type::Text:
        writeString(id(), name, value.text(), H5T_CSET_UTF8, what);
        return;
    case Value::Type::Bytes:
        writeString(id(), name, value.rawBytes(), H5T_CSET_ASCII, what);
        return;
    case Value::Type::Int: {
        int64_t v = value.toInt();
        writeScalar(id(), name, H5T_STD_I64LE, &v, false, what);
        return;
    }
    case Value::Type::Float: {
        double v = value.toDouble();
        writeScalar(id(), name, H5T_IEEE_F64LE, &v, false, what);
        return;
    }
    case Value::Type::Bool: {
        uint8_t v = value.toBool() ? 1 : 0;
        writeScalar(id(), name, H5T_STD_B8LE, &v, false, what);
        return;
    }
    default:
        // PyTables pickles what has no native HDF5 form, with protocol 0.
        writeString(id(), name, pickleForAttribute(value), H5T_CSET_ASCII, what);
        return;
    }
}

// attribute() treats text stored this way as bytes, while textAttribute() returns it as a string.
void Object::setAsciiAttribute(const std::string &name, const std::string &text)
{
    std::lock_guard lock(libraryMutex());
    writeString(id(), name, text, H5T_CSET_ASCII, nodeName(m_path, name));
}

void Object::removeAttribute(const std::string &name)
{
    std::lock_guard lock(libraryMutex());
    check(H5Adelete(id(), name.c_str()), "remove " + nodeName(m_path, name));
}

// ---- Dataset ---------------------------------------------------------------------------

std::vector<hsize_t> Dataset::shape() const
{
    std::lock_guard lock(libraryMutex());
    Handle space = spaceHandle(H5Dget_space(id()), "dataspace of '" + m_path + "'");
    const int rank = H5Sget_simple_extent_ndims(space.id());
    if (rank < 0 || rank > H5S_MAX_RANK)
        throw Error("'" + m_path + "' has a damaged dataspace");
    // A scalar has rank 0 and gives an empty shape, not {1}.
    std::vector<hsize_t> dims(static_cast<size_t>(rank));
    if (rank > 0)
        check(H5Sget_simple_extent_dims(space.id(), dims.data(), nullptr),
              "shape of '" + m_path + "'");
    return dims;
}

Handle Dataset::type() const
{
    std::lock_guard lock(libraryMutex());
    return typeHandle(H5Dget_type(id()), "type of '" + m_path + "'");
}

// Bytes allocated in the file, after compression, not the decoded size. H5Dget_storage_size also
// answers 0 when it fails, so 0 does not prove an array empty.
hsize_t Dataset::storageSize() const
{
    std::lock_guard lock(libraryMutex());
    return H5Dget_storage_size(id());
}

// ---- Group -----------------------------------------------------------------------------

namespace {
herr_t collectLink(hid_t, const char *name, const H5L_info_t *, void *data)
{
    static_cast<std::vector<std::string> *>(data)->push_back(name);
    return 0;
}
} // namespace

// The root's path is itself the separator and is left out: "/" and "df" give "/df", while "/df"
// and "axis0" give "/df/axis0".
std::string Group::childPath(const std::string &name) const
{
    return (m_path == "/" ? "" : m_path) + "/" + name;
}

std::vector<std::string> Group::children() const
{
    std::lock_guard lock(libraryMutex());
    // The header check covers the group's table of names; a damaged attribute beside it
    // leaves the children readable.
    checkHeaderOnce();
    std::vector<std::string> names;
    hsize_t idx = 0;
    check(H5Literate(id(), H5_INDEX_NAME, H5_ITER_INC, &idx, collectLink, &names),
          "list the children of '" + m_path + "'");
    return names;
}

bool Group::hasChild(const std::string &name) const
{
    std::lock_guard lock(libraryMutex());
    // Only a single link name is looked up, since HDF5 would follow a path through other groups. A
    // failed look-up counts as absent, with its error stack cleared.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    checkHeaderOnce();
    htri_t exists = H5Lexists(id(), name.c_str(), H5P_DEFAULT);
    if (exists < 0)
        H5Eclear2(H5E_DEFAULT);
    return exists > 0;
}

namespace {
// Throws Error when the child's header is damaged; UNKNOWN for a soft or external link.
H5O_type_t childType(hid_t group, const std::string &name, const std::string &path,
                     const FileFacts *facts)
{
    // The link is read first because it gives the address of the object's header, which is checked
    // before H5Oget_info_by_name2 decodes it. Soft and external links have no such address.
    H5L_info_t link;
    if (H5Lget_info(group, name.c_str(), &link, H5P_DEFAULT) < 0 || link.type != H5L_TYPE_HARD) {
        H5Eclear2(H5E_DEFAULT);
        return H5O_TYPE_UNKNOWN;
    }
    // Its attributes are checked when they are read: one damaged leaves its kind known.
    if (facts || readOnlyFile(group))
        checkObjectHeader(group, link.u.address, "'" + path + "'", facts, Attributes::Noted);
    H5O_info_t info;
    if (H5Oget_info_by_name2(group, name.c_str(), &info, H5O_INFO_BASIC, H5P_DEFAULT) < 0) {
        H5Eclear2(H5E_DEFAULT);
        return H5O_TYPE_UNKNOWN;
    }
    return info.type;
}
} // namespace

bool Group::isGroup(const std::string &name) const
{
    std::lock_guard lock(libraryMutex());
    return hasChild(name) &&
           childType(id(), name, childPath(name), fileFacts().get()) == H5O_TYPE_GROUP;
}

bool Group::isDataset(const std::string &name) const
{
    std::lock_guard lock(libraryMutex());
    return hasChild(name) &&
           childType(id(), name, childPath(name), fileFacts().get()) == H5O_TYPE_DATASET;
}

Group Group::group(const std::string &name) const
{
    std::lock_guard lock(libraryMutex());
    // Also refuses soft and external links, whose type is UNKNOWN, and in a read-only file has the
    // child's header checked before H5Gopen2 decodes it.
    if (!isGroup(name))
        throw Error("'" + childPath(name) + "' is not a group");
    Handle h(H5Gopen2(id(), name.c_str(), H5P_DEFAULT), H5Gclose);
    check(h.id(), "open group '" + childPath(name) + "'");
    // The facts are handed down from the file to each node, so that header checks share them
    // instead of gathering them again.
    return Group(std::move(h), childPath(name), m_facts);
}

Dataset Group::dataset(const std::string &name) const
{
    std::lock_guard lock(libraryMutex());
    if (!isDataset(name))
        throw Error("'" + childPath(name) + "' is not an array");
    Handle h(H5Dopen2(id(), name.c_str(), H5P_DEFAULT), H5Dclose);
    check(h.id(), "open array '" + childPath(name) + "'");
    return Dataset(std::move(h), childPath(name), m_facts);
}

Group Group::createGroup(const std::string &name)
{
    std::lock_guard lock(libraryMutex());
    Handle h(H5Gcreate2(id(), name.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), H5Gclose);
    check(h.id(), "create group '" + childPath(name) + "'");
    Group g(std::move(h), childPath(name));
    g.setAttribute("CLASS", Value("GROUP"));
    g.setAttribute("TITLE", Value(""));
    g.setAttribute("VERSION", Value("1.0"));
    return g;
}

void Group::removeChild(const std::string &name)
{
    std::lock_guard lock(libraryMutex());
    // Removes the link; the object goes once no other hard link or open id refers to it, and the
    // file does not necessarily shrink.
    check(H5Ldelete(id(), name.c_str(), H5P_DEFAULT), "remove '" + childPath(name) + "'");
}

// ---- File ------------------------------------------------------------------------------

namespace {
// Closing the file closes every object still open, so a saved file is complete on close.
Handle strongCloseAccess()
{
    Handle fapl = plistHandle(H5Pcreate(H5P_FILE_ACCESS), "file access list");
    check(H5Pset_fclose_degree(fapl.id(), H5F_CLOSE_STRONG), "file close degree");
    return fapl;
}
} // namespace

File File::create(const std::string &path, Size alignment)
{
    initLibrary();
    std::lock_guard lock(libraryMutex());
    Handle fapl = strongCloseAccess();
    // With a threshold of 1 all space requests are aligned: at 64, one that would start at byte
    // 100 starts at 128.
    if (alignment > 1)
        check(H5Pset_alignment(fapl.id(), 1, alignment), "file alignment");
    File f;
    // The driver gets a bare pointer, so the state lives on the heap, where moving the File leaves
    // its address unchanged, and must outlive the open handle.
    f.m_save = std::make_shared<SaveState>();
    useSaveDriver(fapl.id(), f.m_save.get());
    f.m_handle = Handle(H5Fcreate(path.c_str(), H5F_ACC_EXCL, H5P_DEFAULT, fapl.id()), H5Fclose);
    check(f.m_handle.id(), "create HDF5 file '" + path + "'");
    f.m_path = path;
    f.m_writable = true;
    Group root = f.root();
    root.setAttribute("CLASS", Value("GROUP"));
    root.setAttribute("PYTABLES_FORMAT_VERSION", Value("2.1"));
    root.setAttribute("TITLE", Value(""));
    root.setAttribute("VERSION", Value("1.0"));
    return f;
}

File File::open(const std::string &path, bool writable)
{
    initLibrary();
    std::lock_guard lock(libraryMutex());
    // Zero means a file of another format, a negative value one that could not be read.
    htri_t isHdf5 = H5Fis_hdf5(path.c_str());
    if (isHdf5 <= 0) {
        H5Eclear2(H5E_DEFAULT);
        throw Error("'" + path + "' is not an HDF5 file" +
                    (isHdf5 < 0 ? " (it cannot be read)" : ""));
    }
    checkSuperblock(path, "'" + path + "'");
    Handle fapl = strongCloseAccess();
    File f;
    f.m_handle = Handle(H5Fopen(path.c_str(), writable ? H5F_ACC_RDWR : H5F_ACC_RDONLY, fapl.id()),
                        H5Fclose);
    check(f.m_handle.id(), "open HDF5 file '" + path + "'");
    f.m_path = path;
    f.m_writable = writable;
    // A writable file gets no facts, since its own writes would make them out of date.
    if (!writable)
        f.shareFacts();
    return f;
}

// Opens an HDF5 file that lies within another file at [offset, offset + length). The range,
// signature and superblock are checked through a descriptor of its own, closed again before HDF5
// opens the file through the window.
File File::openRange(const std::string &path, uint64_t offset, uint64_t length)
{
    initLibrary();
    const std::string what = "'" + path + "' at byte " + std::to_string(offset);
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw Error("cannot open " + what + ": " + std::strerror(errno));
        struct stat st {};
        // Compared by subtraction so that a huge offset or length cannot wrap: in a file of 1000
        // bytes, offset 900 leaves 100, and a length of 200 is refused.
        const bool fits = ::fstat(fd, &st) == 0 && offset <= uint64_t(st.st_size) &&
                          length <= uint64_t(st.st_size) - offset;
        // Positions are relative to the range, which reads may not leave. pread may deliver less
        // than asked, hence the loop; end of file and errors both give false.
        auto readRange = [&](uint64_t at, size_t n, char *out) {
            if (at > length || n > length - at)
                return false;
            size_t done = 0;
            while (done < n) {
                const ssize_t r = ::pread(fd, out + done, n - done, off_t(offset + at + done));
                if (r <= 0)
                    return false;
                done += size_t(r);
            }
            return true;
        };
        try {
            if (!fits)
                throw Error(what + ": the range runs past the end of the file");
            char sig[8];
            if (!readRange(0, 8, sig) || std::memcmp(sig, "\x89HDF\r\n\x1a\n", 8) != 0)
                throw Error(what + " is not an HDF5 file");
            checkSuperblock(readRange, length, what);
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
    }
    std::lock_guard lock(libraryMutex());
    Handle fapl = plistHandle(H5Pcreate(H5P_FILE_ACCESS), "file access list");
    setWindowAccess(fapl.id(), offset, length);
    File f;
    f.m_handle = Handle(H5Fopen(path.c_str(), H5F_ACC_RDONLY, fapl.id()), H5Fclose);
    check(f.m_handle.id(), "open HDF5 file " + what);
    f.m_path = path;
    f.shareFacts();
    return f;
}

File File::openImage(const void *data, size_t size)
{
    initLibrary();
    checkSuperblock(data, size, "the HDF5 image");
    std::lock_guard lock(libraryMutex());
    Handle fapl = plistHandle(H5Pcreate(H5P_FILE_ACCESS), "file access list");
    check(H5Pset_fapl_core(fapl.id(), 1 << 16, false), "memory file driver");
    check(H5Pset_fclose_degree(fapl.id(), H5F_CLOSE_STRONG), "file close degree");
    // The image is copied by HDF5, so the caller's buffer may go at once.
    check(H5Pset_file_image(fapl.id(), const_cast<void *>(data), size), "memory file image");
    File f;
    f.m_handle = Handle(H5Fopen("orvane-image", H5F_ACC_RDONLY, fapl.id()), H5Fclose);
    check(f.m_handle.id(), "open HDF5 image");
    f.m_path = "<memory>";
    f.shareFacts();
    return f;
}

void File::shareFacts()
{
    // Left to each node's own look-up when they cannot be read, which names the failure.
    try {
        m_facts =
            std::make_shared<const FileFacts>(RawFile(m_handle.id(), "'" + m_path + "'").facts());
    } catch (const Error &) {
        H5Eclear2(H5E_DEFAULT);
    }
}

Group File::root() const
{
    std::lock_guard lock(libraryMutex());
    Handle h(H5Gopen2(m_handle.id(), "/", H5P_DEFAULT), H5Gclose);
    check(h.id(), "open the root group of '" + m_path + "'");
    return Group(std::move(h), "/", m_facts);
}

uint64_t File::sizeBytes() const
{
    std::lock_guard lock(libraryMutex());
    hsize_t size = 0;
    check(H5Fget_filesize(m_handle.id(), &size), "size of '" + m_path + "'");
    return size;
}

void File::flush()
{
    std::lock_guard lock(libraryMutex());
    check(H5Fflush(m_handle.id(), H5F_SCOPE_LOCAL), "flush '" + m_path + "'");
}

void File::close()
{
    std::lock_guard lock(libraryMutex());
    if (!m_handle.valid())
        return;
    // As in discard(), lets HDF5 finish closing after a failed write; the failure itself stays in
    // m_save->error and is thrown once the file is closed.
    if (m_save)
        m_save->quiet = true;
    m_facts.reset();
    // release() gives up the id first, so a failed close is not tried again by the destructor.
    herr_t status = H5Fclose(m_handle.release());
    if (status < 0) {
        std::string stack = takeErrorStack();
        throw Error("close '" + m_path + "': " + stack);
    }
    if (m_save && m_save->error != 0)
        throw Error("write '" + m_path + "': " + writeFailure());
}

std::string File::writeFailure() const
{
    std::lock_guard lock(libraryMutex());
    // Empty for a file not made by create() or without a failed write. close() keeps m_save, so
    // the answer is still there afterwards.
    if (!m_save || m_save->error == 0)
        return {};
    return m_save->what + " failed: " + std::strerror(m_save->error);
}

namespace {

bool variableLength(hid_t type)
{
    // H5Tdetect_class also looks inside compound and array types but takes a variable-length
    // string for a plain string, hence the second test.
    return H5Tdetect_class(type, H5T_VLEN) > 0 || H5Tis_variable_str(type) > 0;
}

// Callback results steer the iteration: 0 goes on, 1 stops it with success and -1 makes it fail.
// `found` carries the answer.
herr_t attributeIsVariable(hid_t object, const char *name, const H5A_info_t *, void *found)
{
    Handle a(H5Aopen(object, name, H5P_DEFAULT), H5Aclose);
    if (!a.valid())
        return -1;
    Handle t(H5Aget_type(a.id()), H5Tclose);
    if (!t.valid())
        return -1;
    if (variableLength(t.id())) {
        *static_cast<bool *>(found) = true;
        return 1;
    }
    return 0;
}

herr_t objectIsVariable(hid_t at, const char *name, const H5O_info_t *info, void *found)
{
    Handle o(H5Oopen(at, name, H5P_DEFAULT), H5Oclose);
    if (!o.valid())
        return -1;
    // H5Ovisit2 also calls this for the starting group itself; only datasets have an element type,
    // but the attributes of groups are looked through as well.
    if (info->type == H5O_TYPE_DATASET) {
        Handle t(H5Dget_type(o.id()), H5Tclose);
        if (!t.valid())
            return -1;
        if (variableLength(t.id())) {
            *static_cast<bool *>(found) = true;
            return 1;
        }
    }
    hsize_t n = 0;
    if (H5Aiterate2(o.id(), H5_INDEX_NAME, H5_ITER_INC, &n, attributeIsVariable, found) < 0)
        return -1;
    return *static_cast<bool *>(found) ? 1 : 0;
}

} // namespace

void copyGroup(const Group &from, Group &into, const std::string &name)
{
    std::lock_guard lock(libraryMutex());
    const std::string what = "'" + from.path() + "'";
    // Must come before H5Ovisit2 and H5Ocopy, which decode the headers checked here.
    if (readOnlyFile(from.id())) {
        // Its own headers are decoded by the copy; the rest of the file only tells whose
        // bytes its arrays' elements are.
        const std::shared_ptr<const FileFacts> facts = from.fileFacts();
        const std::vector<Occupied> own = checkedTree(from.id(), from.path(), facts.get());
        // Elements that another object's bytes overlap would come out of the copy as an array
        // of their own, which nothing then tells from a sound one.
        std::shared_ptr<const std::vector<Occupied>> all;
        for (const Occupied &o : own) {
            if (!o.elements)
                continue;
            // Surveying the whole file is put off until an array with elements turns up, and then
            // done once for all of them.
            if (!all)
                all = occupiedExtents(from.id(), what, facts.get());
            if (const Occupied *other = overlapping(*all, o.at, o.bytes, o.owner))
                throw Error(overlapMessage("'" + o.path + "'", o.at, o.bytes, *other));
        }
    }
    bool found = false;
    // Looked through before the copy starts, so a refusal leaves `into` unchanged.
    check(
        H5Ovisit2(from.id(), H5_INDEX_NAME, H5_ITER_INC, objectIsVariable, &found, H5O_INFO_BASIC),
        "look through " + what);
    if (found)
        throw Error(what + " holds variable-length values and is not copied");
    // "." copies the group itself with everything below it; H5Ocopy fails when `name` is already
    // taken in `into`.
    check(H5Ocopy(from.id(), ".", into.id(), name.c_str(), H5P_DEFAULT, H5P_DEFAULT),
          "copy " + what + " to '" + into.childPath(name) + "'");
}

} // namespace orvane::h5
