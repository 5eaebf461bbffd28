#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace orvane {

// Element types a recording channel keeps its samples in; never widened on load.
enum class SampleType { Float32, Float64 };

// numpy's spelling: "float32", "float64".
std::string sampleTypeName(SampleType type);
size_t sampleTypeSize(SampleType type);

class ChunkStore;
class SampleBuffer;

// Samples refused because the file they are read from changed on disk since it was opened
// (cut short, rewritten): the text names the file and how it changed.
class FileChangedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
struct SampleWindow;

// Samples a file holds in another form (integers with a gain and offset, interleaved with
// other channels, byte-swapped), converted to float32 or float64 where they are read. A source
// keeps alive whatever it reads from and never changes, so several threads may read at once.
class SampleSource {
public:
    virtual ~SampleSource() = default;
    virtual size_t size() const = 0;
    virtual SampleType dtype() const { return SampleType::Float32; }
    // Samples [first, first + out.size()); the range lies within size(). Only the overload of
    // dtype() is called (the other throws std::logic_error).
    virtual void read(size_t first, std::span<float> out) const;
    virtual void read(size_t first, std::span<double> out) const;
    // How the file the source reads differs from what it was when opened, in a sentence
    // naming it; nothing when it does not (or the source reads no file).
    virtual std::optional<std::string> changedOnDisk() const { return std::nullopt; }
    // The same for samples [first, first + count) alone, as a read of them asks.
    virtual std::optional<std::string> rangeChangedOnDisk(size_t first, size_t count) const
    {
        (void)first;
        (void)count;
        return changedOnDisk();
    }
    // Called before samples [first, first + count) are read (see memory::FileContent).
    virtual void prepareRead(size_t first, size_t count) const
    {
        (void)first;
        (void)count;
    }
    // Their bytes compared with those opened whatever the file's times say, as a save asks.
    virtual std::optional<std::string> verifyAsOpened(size_t first, size_t count) const
    {
        return rangeChangedOnDisk(first, count);
    }
    // The change found so far, without waiting for bytes to be compared (see
    // SampleArray::knownChange).
    virtual std::optional<std::string> knownChange() const { return changedOnDisk(); }
};

// One channel's samples: a typed one-dimensional array over shared storage, as a numpy array
// is. Copies of a SampleArray (and slices of it) share the storage, so writing through one
// shows in the others; copy() makes storage of its own.
//
// Storage is either owned memory or a read-only private mapping of a file (a raw sample file,
// a plain array inside a data container). A mapping costs no resident memory until samples
// are read, and turns copy-on-write on the first mutable access: only the pages written are
// copied, the file itself never changes. Because saves replace files by renaming, a mapped
// file is never truncated under the mapping by this program.
//
// A third kind reads a SampleSource: it has the source's type but holds no samples. The
// first flat view (view, floats, rawData, visit) converts the whole array once and keeps it;
// a slice converts only its own range when viewed; visitChunks, at, toDoubles and astype
// convert chunk by chunk and keep nothing. The first mutable access converts the whole
// array, after which it behaves as owned memory (a flat view of a slice taken before that
// keeps the values it read).
//
// A fourth kind holds a ChunkStore (fromChunks): its chunks are shared, never copied whole.
// visitChunks, at, toDoubles and astype read the chunks in place; copy() is a snapshot that
// shares them; chunks() hands them on for a write that copies only the chunks it touches.
// The first flat view assembles the samples once (none are copied when the chunks are one
// unbroken run of a single array) and keeps them; the first mutable access gives the array
// flat storage of its own, after which it behaves as owned memory and no snapshot sees the
// writes.
//
// Thread: reading from several threads is safe; mutable access is not synchronised.
class SampleArray {
public:
    // An empty float64 array.
    SampleArray();
    // n samples of `type` whose contents are undefined until written.
    static SampleArray uninitialized(SampleType type, size_t n);
    static SampleArray zeros(SampleType type, size_t n);
    static SampleArray fromVector(std::vector<float> v);
    static SampleArray fromVector(std::vector<double> v);
    static SampleArray fromSpan(std::span<const float> v);
    static SampleArray fromSpan(std::span<const double> v);
    // `count` little-endian samples of `type` at byte `offset` of the file `path`, mapped
    // (read into memory instead where `offset` is not a multiple of the sample size).
    // Throws std::runtime_error naming the file when it cannot be opened or is too short.
    static SampleArray mapFile(const std::string &path, uint64_t offset, size_t count,
                               SampleType type);
    // An array of the source's type converted from `source` where it is read.
    static SampleArray fromSource(std::shared_ptr<const SampleSource> source);
    // The samples of `store`, sharing its chunks (include utils/orvbase/chunkstore.h).
    static SampleArray fromChunks(const ChunkStore &store);

    SampleType dtype() const { return m_type; }
    std::string dtypeName() const { return sampleTypeName(m_type); }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t itemSize() const { return sampleTypeSize(m_type); }
    size_t nbytes() const { return m_size * itemSize(); }
    // True while the samples still come from a file mapping (written pages included).
    bool isMapped() const;
    // True while the samples are converted from a source where read (not yet written).
    bool isLazy() const;
    // True while the samples are held in chunks (not yet written in place).
    bool isChunked() const;
    // The samples as a chunk store: a chunked array's own chunks (this range of them), any
    // other array viewed in chunks without a copy. Writes to the store are not seen here.
    ChunkStore chunks() const;
    // Lets the kernel take the pages this array's flat view read from files (a mapped
    // recording, spilled chunks) out of the process's resident memory, after a long pass over
    // them; they are read again from the page cache when touched. Written and anonymous memory
    // stay as they are.
    void releaseResidentPages() const;
    // The same for the pages a read of samples [first, first + count) brought in (with the
    // neighbours the kernel maps along): a pass that reads in short stretches drops what it
    // read behind it.
    void releaseResidentPages(size_t first, size_t count) const;
    // True when both arrays view the same storage.
    bool sharesStorage(const SampleArray &other) const { return m_buffer == other.m_buffer; }

    // Typed views, checked as visit checks when taken: a span kept past that is read
    // unchecked (take a mark and check after, checkRead). Throw std::logic_error when T is not
    // the element type.
    template <class T> std::span<const T> view() const
    {
        checkType<T>();
        const ReadMark mark = markRead();
        prepareRead(0, m_size);
        const std::span<const T> s = flatView<T>();
        checkRead(mark);
        return s;
    }
    // Writable view: a mapped storage turns copy-on-write first.
    template <class T> std::span<T> mutableView()
    {
        checkType<T>();
        return {static_cast<T *>(mutableRawData()), m_size};
    }
    std::span<const float> floats() const { return view<float>(); }
    std::span<const double> doubles() const { return view<double>(); }

    // Calls f(std::span<const float>) or f(std::span<const double>), then refuses what it read
    // (FileChangedError) when the file the samples are mapped from changed under the read. A
    // span kept past the call is read unchecked: take a mark and check after (checkRead).
    template <class F> auto visit(F &&f) const
    {
        const ReadMark mark = markRead();
        prepareRead(0, m_size);
        using R = std::invoke_result_t<F &, std::span<const float>>;
        if constexpr (std::is_void_v<R>) {
            visitFlat(f);
            checkRead(mark);
        } else {
            R r = visitFlat(f);
            checkRead(mark);
            return r;
        }
    }
    template <class F> decltype(auto) visitMutable(F &&f)
    {
        if (m_type == SampleType::Float32)
            return f(mutableView<float>());
        return f(mutableView<double>());
    }

    // Calls f(offset, chunk) over samples [first, first + count) (clamped) in order, where
    // chunk is a std::span<const float> or std::span<const double> of the samples from index
    // `offset` on. A flat array gives one chunk; a lazy one converts chunks of kChunk samples
    // into a buffer of the calling thread, so no whole-array memory is needed. Safe to call
    // from several threads at once; a chunk is valid only during its call.
    // Like visit, the samples read are refused after the call when their file changed.
    static constexpr size_t kChunk = size_t(1) << 14;
    template <class F> void visitChunks(size_t first, size_t count, F &&f) const
    {
        first = std::min(first, m_size);
        count = std::min(count, m_size - first);
        if (count == 0)
            return;
        const ReadMark mark = markRead();
        prepareRead(first, count);
        visitChunksUnchecked(first, count, f);
        checkRead(mark, first, count);
    }
    // Sample i as double; throws std::out_of_range past the end, FileChangedError as visit.
    double at(size_t i) const;
    void *mutableRawData();

    // Samples [start, end) sharing this array's storage (bounds are clamped).
    SampleArray slice(size_t start, size_t end) const;
    // Storage of its own with the same type and values. An unwritten mapping is mapped again,
    // so a backup of a mapped recording costs no memory either.
    SampleArray copy() const;
    // How a file the samples are still read from (not yet converted or copied into memory)
    // changed on disk since it was mapped, in a sentence naming it; nothing when none did.
    // A file cut short reads as zeros past its end (see memory::guardMapping), a rewritten
    // one as its new bytes: a reader that must not take those asks here before and after.
    std::optional<std::string> changedOnDisk() const;
    // The same for samples [first, first + count) alone (clamped): only the bytes they lie in
    // are compared with those opened.
    std::optional<std::string> changedOnDisk(size_t first, size_t count) const;
    // The change found so far, comparing no bytes: a file cut short or replaced is told at
    // once, one whose times alone moved once a worker found its bytes rewritten (reads are
    // refused meanwhile as their own bytes tell). For a window that asks while it serves
    // events.
    std::optional<std::string> knownChange() const;
    // Throws FileChangedError with that sentence.
    void requireUnchanged() const;
    // Throws FileChangedError when the bytes of a file the samples are still read from differ
    // from those it held when opened, whatever its times say (a rewrite within the second of
    // the last one shows in none on some file systems): every block is compared. A save asks
    // so of what it copied.
    void requireAsOpened() const;
    // Where a read began (the guard's fault count), for checkRead after it.
    struct ReadMark {
        uint64_t faults = 0;
    };
    static ReadMark markRead();
    // Throws FileChangedError when the file the samples are read from changed since it was
    // opened, or was cut short under a read made since `mark`; a pass that read through
    // spans it kept calls this once it has read.
    void checkRead(ReadMark mark) const;
    // The same for samples [first, first + count) of this array alone, those read.
    void checkRead(ReadMark mark, size_t first, size_t count) const;
    // Samples as float64 (a copy, converted in parallel for long arrays).
    std::vector<double> toDoubles() const;
    // The same samples converted to `type` (a copy; the same type copies too).
    SampleArray astype(SampleType type) const;

private:
    friend class SampleBuffer;

    // The flat samples, unchecked: only the read path above takes them, and checks after.
    const void *rawData() const;
    template <class T> std::span<const T> flatView() const
    {
        checkType<T>();
        return {static_cast<const T *>(rawData()), m_size};
    }
    // Before a read of samples [first, first + count): the digests of the file blocks they lie
    // in are taken now where none was yet, so that they are of the bytes read first.
    void prepareRead(size_t first, size_t count) const;

    template <class F> decltype(auto) visitFlat(F &f) const
    {
        if (m_type == SampleType::Float32)
            return f(flatView<float>());
        return f(flatView<double>());
    }
    template <class F> void visitChunksUnchecked(size_t first, size_t count, F &f) const
    {
        if (pendingChunks()) {
            auto stretch = [&](size_t at, const void *data, size_t n) {
                if (m_type == SampleType::Float32)
                    f(at, std::span<const float>(static_cast<const float *>(data), n));
                else
                    f(at, std::span<const double>(static_cast<const double *>(data), n));
            };
            using S = decltype(stretch);
            visitStretches(first, count,
                           {&stretch, [](void *c, size_t at, const void *data, size_t n) {
                                (*static_cast<S *>(c))(at, data, n);
                            }});
            return;
        }
        if (const SampleSource *source = lazySource()) {
            const ChunkBuffer buf;
            auto chunks = [&](auto whole) {
                for (size_t done = 0; done < count;) {
                    const auto chunk = whole.first(std::min(kChunk, count - done));
                    source->read(m_offset + first + done, chunk);
                    using T = typename decltype(chunk)::element_type;
                    f(first + done, std::span<const T>(chunk));
                    done += chunk.size();
                }
            };
            if (m_type == SampleType::Float32)
                chunks(buf.floats());
            else
                chunks(buf.doubles());
            return;
        }
        if (m_type == SampleType::Float32)
            f(first, flatView<float>().subspan(first, count));
        else
            f(first, flatView<double>().subspan(first, count));
    }

    template <class T> void checkType() const
    {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
        constexpr SampleType want =
            std::is_same_v<T, float> ? SampleType::Float32 : SampleType::Float64;
        if (want != m_type)
            throw std::logic_error("sample array holds " + dtypeName() + ", not " +
                                   sampleTypeName(want));
    }

    double readAt(size_t i) const;
    // The source to convert from, or null when a flat view is at hand (or cheaper).
    const SampleSource *lazySource() const;
    // The chunks while the samples are held in them.
    const ChunkStore *pendingChunks() const;
    // Calls call(context, offset, samples, n) over the stretches of [first, first + count)
    // of a chunked array; not a template, so this header needs no ChunkStore.
    struct StretchVisitor {
        void *context;
        void (*call)(void *context, size_t offset, const void *data, size_t n);
    };
    void visitStretches(size_t first, size_t count, StretchVisitor v) const;
    // The flat array a store's chunks all view in one unbroken run, if they do.
    static std::optional<SampleArray> unbrokenRun(const ChunkStore &store);
    // kChunk samples: the calling thread's own buffer, or a fresh one while that is in use.
    class ChunkBuffer {
    public:
        ChunkBuffer();
        ~ChunkBuffer();
        ChunkBuffer(const ChunkBuffer &) = delete;
        ChunkBuffer &operator=(const ChunkBuffer &) = delete;
        std::span<float> floats() const { return {reinterpret_cast<float *>(m_data), kChunk}; }
        std::span<double> doubles() const { return {reinterpret_cast<double *>(m_data), kChunk}; }

    private:
        std::byte *m_data; // room for kChunk doubles
        bool m_own;
    };

    std::shared_ptr<SampleBuffer> m_buffer;
    // A slice of a lazy array converts into this on its first flat view.
    std::shared_ptr<SampleWindow> m_window;
    size_t m_offset = 0; // in samples
    size_t m_size = 0;
    SampleType m_type = SampleType::Float64;
};

} // namespace orvane
