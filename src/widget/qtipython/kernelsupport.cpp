/*
 * Carries names, tables, arrays and figures between the workbench and a Python kernel. The
 * embedded Python builds a module in the kernel whose enc() and dec() are the counterparts of the
 * C++ writers and takers here. Bulk data goes through files in the runtime folder, while a small
 * dict with a tag key such as "__rawframe__" or "__ndarray__" says how to read them. Both sides
 * spell out those tags and keys, so a change to one needs the same change in the other. The setup
 * code has to run before any pushed code, which looks the module up in sys.modules.
 */
#include "widget/qtipython/kernelsupport.h"

#include "lib/h5/hdfstore.h"
#include "widget/qtipython/kernelmessage.h"
#include "widget/qtipython/richjupyterwidget.h"

#include "figurebridge_py.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <climits>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace orvane::console {

namespace {

// The kernel side of the console. Kept apart from the user's names: everything lives in the
// module _orvane_console; the setup function removes itself after it ran.
const char *kSetup = R"PY(
def _orvane_console_setup(marker, runtime, figures_source):
    import sys, types, json, os
    ip = get_ipython()
    mod = types.ModuleType('_orvane_console')
    mod.figures = types.ModuleType('_orvane_figures')
    exec(compile(figures_source, '_orvane_figures.py', 'exec'), mod.figures.__dict__)
    mod.init_var = dict(ip.user_ns)
    mod.runtime = runtime
    sys.modules['_orvane_console'] = mod

    def dictionarIntersetction(dict1, dict2):
        return {k: v for k, v in dict1.items() if k not in dict2 and k[:2] != '_i'}

    def prinfinfo():
        ns = dictionarIntersetction(ip.user_ns, mod.init_var)
        seq_types = ['dict', 'list', 'tuple']
        ndarray_type = None
        if 'numpy' in sys.modules:
            try:
                from numpy import ndarray
            except ImportError:
                pass
            else:
                ndarray_type = ndarray.__name__
        abbrevs = {'IPython.core.macro.Macro': 'Macro'}

        def type_name(v):
            tn = type(v).__name__
            return abbrevs.get(tn, tn)

        varnames = list(ns)
        varlist = [ns[n] for n in varnames]
        typelist = []
        for vv in varlist:
            tt = type_name(vv)
            if tt == 'instance':
                typelist.append(abbrevs.get(str(vv.__class__), str(vv.__class__)))
            else:
                typelist.append(tt)
        varlabel, typelabel, datalabel = 'Variable', 'Type', 'Data/Info'
        colsep = 3
        vformat = "{0:<{varwidth}}{1:<{typewidth}}"
        aformat = "%s: %s elems, type `%s`, %s bytes"
        varwidth = max([len(n) for n in varnames] + [len(varlabel)]) + colsep
        typewidth = max([len(t) for t in typelist] + [len(typelabel)]) + colsep
        print(vformat.format(varlabel, typelabel, varwidth=varwidth, typewidth=typewidth)
              + ' ' + datalabel + '\n' + '-' * (varwidth + typewidth + len(datalabel) + 1))
        kb = 1024
        Mb = 1048576
        for vname, var, vtype in zip(varnames, varlist, typelist):
            print(vformat.format(vname, vtype, varwidth=varwidth, typewidth=typewidth))
            if vtype in seq_types:
                print("n=" + str(len(var)))
            elif vtype == ndarray_type:
                vshape = str(var.shape).replace(',', '').replace(' ', 'x')[1:-1]
                vsize = var.size
                vbytes = vsize * var.itemsize
                print(aformat % (vshape, vsize, var.dtype, vbytes))
                if vbytes >= 100000:
                    if vbytes < Mb:
                        print('(' + str(vbytes / kb) + ' kb)')
                    else:
                        print('(' + str(vbytes / Mb) + ' Mb)')
            else:
                try:
                    vstr = str(var)
                except UnicodeEncodeError:
                    vstr = var.encode('utf-8', 'backslashreplace').decode('ascii')
                except Exception:
                    vstr = "<object with id %d (str() failed)>" % id(var)
                vstr = vstr.replace('\n', '\\n')
                if len(vstr) < 50:
                    print(vstr)
                else:
                    print(vstr[:25] + "<...>" + vstr[-25:])

    mod.dictionarIntersetction = dictionarIntersetction
    mod.ld = prinfinfo

    def newpath():
        return os.path.join(runtime, 'in-' + os.urandom(16).hex() + '.h5')

    def enc(v, figname=None):
        import pandas as pd
        import numpy as np
        if isinstance(v, pd.Series):
            v = v.to_frame()
        if not isinstance(v, pd.DataFrame) and hasattr(v, 'copy') and (
                isinstance(v, dict) or (isinstance(v, np.ndarray) and v.ndim == 2)):
            v = pd.DataFrame(v.copy())
        if isinstance(v, pd.DataFrame):
            path = newpath()
            v.to_hdf(path, key='df', mode='w', format='fixed')
            return {'__frame__': path}
        if type(v).__module__.startswith('matplotlib') and type(v).__name__ == 'Figure':
            path = os.path.join(runtime, 'in-' + os.urandom(16).hex() + '.orvfig')
            notes = mod.figures.save(v, path, figname)
            return {'__orvfig__': path, 'notes': notes}
        if isinstance(v, np.generic):
            return v.item()
        if isinstance(v, (list, tuple)):
            return [enc(x) for x in v]
        if isinstance(v, dict):
            return {str(k): enc(x) for k, x in v.items()}
        if v is None or isinstance(v, (bool, int, float, str)):
            return v
        raise TypeError('the workbench cannot take an object of type ' + type(v).__name__)

    def rawframe(path, v):
        # One read of the whole file; every block and index is a view of that buffer.
        import numpy as np
        import pandas as pd
        buf = np.fromfile(path, dtype=np.uint8)
        n = v['rows']

        def labels(d, count):
            if d['kind'] == 'range':
                values = d['start'] + d['step'] * np.arange(count, dtype=np.int64)
            elif d['kind'] == 'list':
                values = np.array(d['labels'], dtype=d['dtype'])
            else:
                values = buf[d['offset']:d['offset'] + 8 * count].view(d['dtype'])
            return pd.Index(values, name=d['name'])
        columns = labels(v['columns'], len(v['columns']['labels']))
        index = labels(v['index'], n)
        dfs = []
        for b in v['blocks']:
            k = len(b['positions'])
            dtype = np.dtype(b['dtype'])
            a = buf[b['offset']:b['offset'] + k * n * dtype.itemsize].view(dtype).reshape(k, n)
            dfs.append(pd.DataFrame(a.T, columns=columns[b['positions']], index=index, copy=False))
        if len(dfs) == 1:
            return dfs[0]
        return pd.concat(dfs, axis=1, copy=False).reindex(columns=columns, copy=False)
    mod.rawframe = rawframe

    def dec(v):
        import pandas as pd
        import numpy as np
        if isinstance(v, dict):
            if '__rawframe__' in v:
                path = v['__rawframe__']
                try:
                    return rawframe(path, v)
                finally:
                    os.remove(path)
            if '__frame__' in v:
                path = v['__frame__']
                try:
                    return pd.read_hdf(path, 'df')
                finally:
                    os.remove(path)
            if '__tuple__' in v:
                return tuple(dec(x) for x in v['__tuple__'])
            if '__ndarray__' in v:
                path = v['__ndarray__']
                try:
                    return np.fromfile(path, dtype=v['dtype']).reshape(tuple(v['shape']))
                finally:
                    os.remove(path)
            if '__objects__' in v:
                a = np.empty(len(v['__objects__']), dtype=object)
                a[:] = [dec(x) for x in v['__objects__']]
                return a.reshape(tuple(v['shape']))
            if '__tables__' in v:
                tables = v['__tables__']
                try:
                    if v.get('tuple'):
                        return tuple(dec(t) for t in tables)
                    return {k: dec(t) for k, t in zip(v['names'], tables)}
                finally:
                    for t in tables:
                        p = t.get('__rawframe__') or t.get('__frame__')
                        if p and os.path.exists(p):
                            os.remove(p)
            if '__orvfig__' in v:
                path = v['__orvfig__']
                try:
                    return mod.figures.load(path)
                finally:
                    os.remove(path)
            if '__png__' in v:
                from IPython.display import Image
                with open(v['__png__'], 'rb') as f:
                    data = f.read()
                os.remove(v['__png__'])
                return Image(data=data)
            return {k: dec(x) for k, x in v.items()}
        if isinstance(v, list):
            return [dec(x) for x in v]
        return v

    def bridge(name):
        def call(*args, **kwargs):
            # addfig's figure is written under the name the call gives it.
            figname = None
            if name == 'addfig':
                figname = args[1] if len(args) > 1 else kwargs.pop('figname', None)
                args = args[:1]
                if figname is not None and not isinstance(figname, str):
                    raise TypeError('addfig: figname must be a text')
            request = json.dumps({'name': name, 'args': [enc(a, figname) for a in args],
                                  'kwargs': {k: enc(x) for k, x in kwargs.items()}})
            reply = ip.kernel.raw_input(marker + request)
            if not reply:
                raise RuntimeError(name + ': the workbench gave no answer')
            answer = json.loads(reply)
            if answer.get('printed'):
                print(answer['printed'])
            if not answer.get('ok'):
                raise RuntimeError(answer.get('error') or name + ' failed')
            return dec(answer.get('value'))
        call.__name__ = call.__qualname__ = name
        return call

    mod.bridge = bridge
    mod.dec = dec

    def push(names):
        ip.push(names)
    mod.push = push
)PY";

// Only makes up a name, as in runtimeDir/out-<id>.raw; creating the file is left to the caller.
// The prefixes used here, "out-" and "arr-", keep the workbench's own files apart from the
// kernel's "in-" files, the only ones inRuntimeDir accepts.
QString newFilePath(const QString &runtimeDir, const char *prefix, const char *suffix = ".h5")
{
    return QDir(runtimeDir)
        .filePath(QString::fromLatin1(prefix) + QString::fromStdString(newMessageId()) + suffix);
}

// A text that pandas reads back from a store as the same str: valid UTF-8 without NUL, which
// fixed-width HDF5 text would cut off.
bool plainText(const Value &v)
{
    if (!v.isText())
        return false;
    const std::string &t = v.text();
    // Invalid UTF-8 does not survive the round trip through QString: a lone byte 0xFF comes back
    // as the three bytes of U+FFFD and compares unequal. The comparison with c_str() stops at a
    // NUL, so the search for one has to come first.
    return t.find('\0') == std::string::npos && QString::fromUtf8(t).toUtf8() == t.c_str();
}

// numpy's name of a column dtype that crosses as raw bytes, or none.
const char *rawDtype(frame::DType t)
{
    switch (t) {
    case frame::DType::Float64:
        return "<f8";
    case frame::DType::Float32:
        return "<f4";
    case frame::DType::Int64:
        return "<i8";
    case frame::DType::Bool:
        return "|b1";
    case frame::DType::DateTime64:
        return "<M8[ns]";
    default:
        return nullptr;
    }
}

// Whether `frame` crosses as raw bytes with the labels, dtypes and values pandas reads from
// its store file: numeric, bool and date columns, integer or text column labels, integer or
// float row labels, names that are none or text. Anything else goes through the store.
bool crossesRaw(const frame::Frame &frame)
{
    // The kernel's rawframe joins the blocks with concat, which refuses an empty list, and then
    // puts the columns in order with reindex, which needs unique labels.
    if (frame.rowCount() == 0 || frame.columnCount() == 0 || !frame.columns().isUnique())
        return false;
    for (size_t i = 0; i < frame.columnCount(); ++i)
        if (!rawDtype(frame.columnAt(i).dtype()))
            return false;
    auto plainName = [](const frame::Index &i) { return i.name().isNone() || plainText(i.name()); };
    const frame::Index &cols = frame.columns();
    if (!plainName(cols) || !plainName(frame.index()))
        return false;
    // Object labels may be mixed, so each one is looked at: a single number or None among the
    // texts sends the whole table to the store. Float labels are turned away because writeRawFrame
    // describes column labels as object or int64 and nothing else.
    if (cols.kind() == frame::Index::Kind::Object) {
        for (const Value &v : cols.values())
            if (!plainText(v))
                return false;
    } else if (cols.kind() == frame::Index::Kind::Float64) {
        return false;
    }
    // Row labels cross as a range or as 8-byte numbers in the file, and object labels fit neither
    // form.
    return frame.index().kind() != frame::Index::Kind::Object;
}

// Writes `parts` end to end into a new file at `path`, in one system call when they are few.
void writeParts(const QString &path, const std::vector<std::pair<const char *, size_t>> &parts)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes a name that already exists an error instead of overwriting it, mode 0600 limits
    // access to the owner, and O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path.toStdString() +
                                 " for the console: " + std::strerror(errno));
    std::vector<iovec> io;
    // Empty parts are left out because the loop below takes a writev of 0 bytes for a failure. An
    // empty part at the end would cause just that after all the data had been written.
    for (const auto &[data, size] : parts)
        if (size != 0)
            io.push_back(iovec{const_cast<char *>(data), size});
    size_t next = 0;
    while (next < io.size()) {
        // writev refuses more than IOV_MAX parts in one call. With a limit of 1024, 2500 parts
        // need at least three calls.
        const int count = int(std::min<size_t>(io.size() - next, IOV_MAX));
        const ssize_t n = ::writev(fd, io.data() + next, count);
        if (n <= 0) {
            // The reason is kept before close and remove run, since either may change errno.
            const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
            ::close(fd);
            QFile::remove(path);
            throw std::runtime_error("cannot write " + path.toStdString() +
                                     " for the console: " + why);
        }
        // Skip what was written; a short write leaves the rest of one part for the next call.
        size_t done = size_t(n);
        // With parts of 100 and 8 bytes and a write of 104, the first part is passed over and done
        // drops to 4; the second part then starts 4 bytes further on with 4 bytes left.
        while (done != 0 && done >= io[next].iov_len)
            done -= io[next++].iov_len;
        if (done != 0) {
            io[next].iov_base = static_cast<char *>(io[next].iov_base) + done;
            io[next].iov_len -= done;
        }
    }
    // Some file systems report a failed write only on close, so a file whose close fails counts as
    // unwritten and is removed.
    if (::close(fd) != 0) {
        const std::string why = std::strerror(errno);
        QFile::remove(path);
        throw std::runtime_error("cannot write " + path.toStdString() + " for the console: " + why);
    }
}

// The table as one file of raw blocks (one per dtype, columns end to end, as pandas keeps
// them) and the description the kernel rebuilds it from.
Value writeRawFrame(const frame::Frame &frame, const QString &runtimeDir)
{
    // Source of the padding, of which at most 7 bytes are used at a time.
    static const char zeros[8] = {};
    const size_t rows = frame.rowCount();
    std::vector<std::pair<const char *, size_t>> parts;
    // Owns the converted bool columns while `parts` points into them. When the outer vector grows,
    // the inner vectors are moved and keep their heap buffers, so pointers taken earlier stay
    // valid.
    std::vector<std::vector<uint8_t>> bools;
    size_t offset = 0;
    // Appends a section and pads it to a multiple of 8, so that the next section starts at an
    // offset where numpy can view 8-byte values aligned.
    auto add = [&](const char *data, size_t size) {
        parts.emplace_back(data, size);
        offset += size;
        if (offset % 8 != 0) {
            parts.emplace_back(zeros, 8 - offset % 8);
            offset += 8 - offset % 8;
        }
    };
    // Describes row labels in the form that labels() in the kernel reads. For raw labels it also
    // queues their bytes, which moves `offset`.
    auto indexOf = [&](const frame::Index &index) {
        ValueDict d;
        d.set("name", index.name());
        switch (index.kind()) {
        // A range needs no bytes in the file, as the kernel computes start + step * arange(rows):
        // start 10 and step 5 over three rows give 10, 15, 20.
        case frame::Index::Kind::Range:
            d.set("kind", "range");
            d.set("start", static_cast<long long>(index.start()));
            d.set("step", static_cast<long long>(index.step()));
            break;
        case frame::Index::Kind::Float64:
            d.set("kind", "raw");
            d.set("dtype", "<f8");
            // Has to be read before add() moves it past the labels.
            d.set("offset", static_cast<long long>(offset));
            add(reinterpret_cast<const char *>(index.float64Values().data()), index.size() * 8);
            break;
        // Int64 labels take the branch below and never come here, and object labels were already
        // refused by crossesRaw.
        default:
            throw std::logic_error("only range and float labels are described here");
        }
        return d;
    };
    // int64Values() makes its labels: keep them alive until written.
    std::vector<int64_t> rowLabels;
    ValueDict rowIndex;
    if (frame.index().kind() == frame::Index::Kind::Int64) {
        rowLabels = frame.index().int64Values();
        rowIndex.set("name", frame.index().name());
        rowIndex.set("kind", "raw");
        rowIndex.set("dtype", "<i8");
        rowIndex.set("offset", static_cast<long long>(offset));
        add(reinterpret_cast<const char *>(rowLabels.data()), rows * 8);
    } else {
        rowIndex = indexOf(frame.index());
    }

    // Column labels travel inside the description, not in the file. Labels of any kind but Object
    // are listed one by one as int64, a range included, and the kernel takes the number of columns
    // from the length of this list.
    ValueDict columns;
    const frame::Index &cols = frame.columns();
    columns.set("name", cols.name());
    columns.set("kind", "list");
    columns.set("dtype", cols.kind() == frame::Index::Kind::Object ? "object" : "int64");
    columns.set("labels", Value(cols.values()));

    // Blocks by dtype in the order of their first column.
    ValueList blocks;
    std::vector<bool> placed(frame.columnCount());
    // Each pass opens a block at the first column not yet placed and gathers the later columns of
    // the same dtype. Columns of float64, int64, float64 give one block with positions 0 and 2 and
    // another with position 1. The kernel joins them in the order 0, 2, 1, and its reindex
    // restores 0, 1, 2.
    for (size_t first = 0; first < frame.columnCount(); ++first) {
        if (placed[first])
            continue;
        const frame::DType t = frame.columnAt(first).dtype();
        ValueList positions;
        ValueDict block;
        block.set("dtype", rawDtype(t));
        // The start of the block, taken before its columns are queued.
        block.set("offset", static_cast<long long>(offset));
        for (size_t j = first; j < frame.columnCount(); ++j) {
            const frame::Column &c = frame.columnAt(j);
            if (placed[j] || c.dtype() != t)
                continue;
            placed[j] = true;
            positions.emplace_back(static_cast<long long>(j));
            // The cases with a dtype of their own point straight into the column's storage without
            // a copy, which holds because `frame` outlives the writeParts call below.
            switch (t) {
            case frame::DType::Float64:
                parts.emplace_back(reinterpret_cast<const char *>(c.f64().data()), rows * 8);
                break;
            case frame::DType::Float32:
                parts.emplace_back(reinterpret_cast<const char *>(c.f32().data()), rows * 4);
                break;
            case frame::DType::Int64:
                parts.emplace_back(reinterpret_cast<const char *>(c.i64().data()), rows * 8);
                break;
            case frame::DType::DateTime64:
                parts.emplace_back(reinterpret_cast<const char *>(c.dt().data()), rows * 8);
                break;
            // Among the dtypes that crossesRaw lets through, only Bool is left for this branch.
            default: {
                // numpy's bools are the bytes 0 and 1.
                auto &b = bools.emplace_back(c.b8().begin(), c.b8().end());
                for (uint8_t &v : b)
                    v = v != 0;
                parts.emplace_back(reinterpret_cast<const char *>(b.data()), rows);
            }
            }
            // Columns within a block follow each other without padding, because the kernel
            // reshapes the block as one array of k columns by n rows. A gap would shift each
            // column after it.
            offset += parts.back().second;
        }
        // Only the end of a block is padded. Two bool columns of three rows take 6 bytes, so 2
        // zeros follow and the next block starts at a multiple of 8. The kernel computes a block's
        // length from its positions and rows, so it never reads the padding.
        if (offset % 8 != 0) {
            parts.emplace_back(zeros, 8 - offset % 8);
            offset += 8 - offset % 8;
        }
        block.set("positions", Value(std::move(positions)));
        blocks.emplace_back(std::move(block));
    }

    const QString path = newFilePath(runtimeDir, "out-", ".raw");
    // The last use of the borrowed pointers. If it throws, no file is left behind and no
    // description is returned.
    writeParts(path, parts);
    ValueDict d;
    d.set("__rawframe__", path.toStdString());
    d.set("rows", static_cast<long long>(rows));
    d.set("index", Value(std::move(rowIndex)));
    d.set("columns", Value(std::move(columns)));
    d.set("blocks", Value(std::move(blocks)));
    return Value(std::move(d));
}

// Relies on repr() giving Python source for the value. Applied twice, as pushCode does, it gives a
// Python string that contains such source, ready for eval.
std::string literal(const Value &value)
{
    return value.repr();
}

} // namespace

// The text is the function definition, one call with three literals (bridge marker, runtime
// folder, figure module source) and the del. The marker must be the one the widget recognises, as
// the kernel puts it in front of each request it sends through raw_input. The call also copies the
// user namespace as the lister's baseline, so names bound later show up in ld, pushed ones
// included.
QString kernelSetupCode(const QString &runtimeDir)
{
    return QString::fromUtf8(kSetup) + "_orvane_console_setup(" +
           QString::fromStdString(Value(RichJupyterWidget::bridgeMarker().toStdString()).repr()) +
           ", " + QString::fromStdString(Value(runtimeDir.toStdString()).repr()) + ", " +
           QString::fromStdString(Value(std::string(kFigureBridge)).repr()) +
           ")\ndel _orvane_console_setup\n";
}

QString writeFrameFile(const frame::Frame &frame, const QString &runtimeDir)
{
    QString path = newFilePath(runtimeDir, "out-");
    h5::HDFStore store(path.toStdString(), h5::HDFStore::Mode::Write);
    store.put("df", frame);
    // Closed before the path is handed on, so that the kernel opens a finished file.
    store.close();
    return path;
}

// The result is a dict tagged "__rawframe__" or "__frame__". The kernel's dec removes the file
// after reading it, so a result can be decoded only once; sending a table again takes a new call.
Value frameTransfer(const frame::Frame &frame, const QString &runtimeDir)
{
    ValueDict d;
    if (crossesRaw(frame))
        return writeRawFrame(frame, runtimeDir);
    d.set("__frame__", writeFrameFile(frame, runtimeDir).toStdString());
    return Value(std::move(d));
}

// `names` and `tables` run in parallel, and dec zips them back together. Either all tables are
// handed over or none: if the third fails, the files of the first two are removed and the
// exception goes on.
Value framesTransfer(const NamedFrames &frames, const QString &runtimeDir)
{
    ValueList names, tables;
    try {
        for (const auto &[name, f] : frames) {
            names.push_back(Value(name));
            tables.push_back(frameTransfer(f, runtimeDir));
        }
    } catch (...) {
        // Each finished table carries one of the two keys, so looking for both finds its file. The
        // table that failed never got into the list.
        for (const Value &t : tables)
            for (const char *key : {"__rawframe__", "__frame__"})
                if (const Value *path = t.dict().find(key))
                    QFile::remove(QString::fromStdString(path->text()));
        throw;
    }
    ValueDict d;
    d.set("__tables__", Value(std::move(tables)));
    // all_of is also true for an empty list, hence the second check below: no tables at all arrive
    // as an empty dict, not an empty tuple. A single named table is enough to make the result a
    // dict.
    const bool unnamed = std::all_of(frames.begin(), frames.end(),
                                     [](const auto &named) { return named.first.empty(); });
    d.set("names", Value(std::move(names)));
    if (unnamed && !frames.empty())
        d.set("tuple", true);
    return Value(std::move(d));
}

namespace {

// Walks nested values and replaces those that JSON cannot express with tagged dicts. `written`
// gathers the path of each file made at any depth, so that valueTransfer can remove them all if a
// later item fails.
Value valueTransferIn(const Value &v, const QString &runtimeDir, QStringList &written)
{
    // The shape goes as a plain list, which dec turns into a tuple. Shape [2, 3] goes with six
    // values in one flat run, which reshape lays out as two rows of three.
    const auto shapeOf = [](const NdArray &a) {
        ValueList shape;
        for (const int64_t n : a.shape)
            shape.emplace_back(static_cast<long long>(n));
        return Value(std::move(shape));
    };
    switch (v.type()) {
    case Value::Type::Array: {
        const NdArray &a = v.array();
        ValueDict d;
        // Python objects have no raw bytes to write, so the elements are converted one by one. An
        // array nested inside gets a file of its own through the recursion.
        if (a.dtype == "object") {
            ValueList items;
            for (const Value &o : a.objects)
                items.push_back(valueTransferIn(o, runtimeDir, written));
            d.set("__objects__", Value(std::move(items)));
        } else {
            const QString path = newFilePath(runtimeDir, "out-", ".raw");
            // Noted before the file is opened, so that a partly written file is removed as well.
            written << path;
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) ||
                f.write(a.bytes.data(), static_cast<qint64>(a.bytes.size())) !=
                    static_cast<qint64>(a.bytes.size()))
                throw std::runtime_error("cannot write an array for the console into " +
                                         path.toStdString());
            d.set("__ndarray__", path.toStdString());
            d.set("dtype", a.dtype);
        }
        d.set("shape", shapeOf(a));
        return Value(std::move(d));
    }
    case Value::Type::List:
    case Value::Type::Tuple: {
        ValueList items;
        for (const Value &item : v.items())
            items.push_back(valueTransferIn(item, runtimeDir, written));
        // A list maps onto a JSON list as it is. A tuple needs the tag, or the kernel would get a
        // list back.
        if (v.isList())
            return Value(std::move(items));
        ValueDict d;
        d.set("__tuple__", Value(std::move(items)));
        return Value(std::move(d));
    }
    case Value::Type::Dict: {
        ValueDict d;
        for (const auto &[k, item] : v.dict())
            d.set(k, valueTransferIn(item, runtimeDir, written));
        return Value(std::move(d));
    }
    // Passed on unchanged and without a file; dec returns plain values as they came.
    default:
        return v;
    }
}

} // namespace

// On success the files are left to the kernel, where dec removes each one after reading it. On
// failure nobody would read them, so they are removed here.
Value valueTransfer(const Value &value, const QString &runtimeDir)
{
    QStringList written;
    try {
        return valueTransferIn(value, runtimeDir, written);
    } catch (...) {
        for (const QString &path : written)
            QFile::remove(path);
        throw;
    }
}

namespace {

// Accepts an existing regular file directly in the runtime folder whose name starts with "in-",
// the prefix the kernel's enc() uses. Comparing canonical folders resolves ".." and linked
// folders, so runtimeDir/sub/in-1.h5 and runtimeDir/../in-1.h5 both fail. The link test is
// separate because isFile() follows links.
bool inRuntimeDir(const QString &path, const QString &runtimeDir)
{
    const QFileInfo info(path);
    // Empty when the folder does not exist, which then matches no existing file.
    const QString dir = QFileInfo(runtimeDir).canonicalFilePath();
    return !runtimeDir.isEmpty() && info.exists() && info.isFile() && !info.isSymLink() &&
           info.canonicalPath() == dir && info.fileName().startsWith("in-");
}

} // namespace

// Returns the canonical path, which may be spelled differently from the one passed in, and leaves
// the file in place.
QString checkFigureFile(const QString &path, const QString &runtimeDir)
{
    if (!inRuntimeDir(path, runtimeDir))
        throw std::runtime_error("the console handed over a figure file outside its own folder");
    return QFileInfo(path).canonicalFilePath();
}

// The path is checked before the guard below exists, so a refused file is left untouched.
frame::Frame takeFrameFile(const QString &path, const QString &runtimeDir)
{
    if (!inRuntimeDir(path, runtimeDir))
        throw std::runtime_error("the console handed over a table file outside its own folder");
    // Removes the file on a normal return and also when opening or reading throws. It is declared
    // before the store so that it is destroyed after it, when the store is already gone.
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } remove{path};
    h5::HDFStore store(path.toStdString(), h5::HDFStore::Mode::Read);
    return store.get("df");
}

// Generates a single expression that builds a dict of all entries and hands it to push. The dict
// is complete before push runs, so one failing entry means that no name is bound. Files for tables
// and numeric arrays are written while the text is built and removed as the kernel reads them, so
// each text serves for one run. No entries give push({}), which binds nothing.
QString pushCode(const ConsoleNamespace &names, const QString &runtimeDir)
{
    // The support module is reached through sys.modules: it is no user name.
    std::string code = "(lambda _orvane_console: _orvane_console.push({";
    std::string literals;
    bool first = true;
    for (const auto &[name, entry] : names.entries()) {
        std::string expr;
        switch (entry.kind) {
        case ConsoleNamespace::Entry::Kind::Kernel:
            // Inserted as it stands and evaluated inside the lambda, so an expression may refer to
            // _orvane_console, as the one for ld does.
            expr = entry.expression;
            break;
        case ConsoleNamespace::Entry::Kind::Function:
            // Binds a Python function that sends its name and arguments to the workbench and waits
            // for the answer; nothing is called while pushing.
            expr = "_orvane_console.bridge(" + literal(Value(name)) + ")";
            break;
        case ConsoleNamespace::Entry::Kind::Frame:
            expr = "_orvane_console.dec(" + literal(frameTransfer(entry.frame, runtimeDir)) + ")";
            break;
        case ConsoleNamespace::Entry::Kind::Value:
            // Objects have no raw bytes, so the elements travel as the source of a flat list,
            // quoted once more for eval. Four elements with shape (2, 2) are rebuilt as a list of
            // four and then reshaped.
            if (entry.value.isArray() && entry.value.array().dtype == "object") {
                const NdArray &a = entry.value.array();
                ValueList shape;
                for (auto d : a.shape)
                    shape.emplace_back(static_cast<long long>(d));
                expr = "__import__('numpy').array(eval(" +
                       literal(Value(literal(Value::list(a.objects)))) +
                       ", {'__builtins__': {}, 'nan': float('nan'), 'inf': float('inf')}), "
                       "dtype=object).reshape(" +
                       literal(Value::tuple(shape)) + ")";
            } else if (entry.value.isArray()) {
                // Arrays travel as their raw bytes; numpy rebuilds them with dtype and shape,
                // and the file is removed once read.
                const NdArray &a = entry.value.array();
                // The name gets the default ending .h5, but the content is bare bytes without a
                // header, so dtype and shape have to be part of the expression.
                QString path = newFilePath(runtimeDir, "arr-");
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly) ||
                    f.write(a.bytes.data(), static_cast<qint64>(a.bytes.size())) !=
                        static_cast<qint64>(a.bytes.size()))
                    throw std::runtime_error("cannot write the array " + name + " for the console");
                // Flushes what QFile still buffers, so that the kernel finds all the bytes.
                f.close();
                ValueList shape;
                for (auto d : a.shape)
                    shape.emplace_back(static_cast<long long>(d));
                // The array is read and reshaped first, as the argument of the inner lambda. That
                // lambda then builds the pair (result of os.remove, array) and takes item 1, so
                // the file is gone and the array is the value of the expression.
                expr =
                    "(lambda p: (lambda a: (__import__('os').remove(p), a)[1])(__import__('numpy')"
                    ".fromfile(p, dtype=" +
                    literal(Value(a.dtype)) + ").reshape(" + literal(Value::tuple(shape)) + ")))(" +
                    literal(Value(path.toStdString())) + ")";
            } else {
                // Literals read with nan and inf defined, since repr() writes them as names.
                expr = "eval(" + literal(Value(literal(entry.value))) +
                       ", {'__builtins__': {}, 'nan': float('nan'), 'inf': float('inf')})";
            }
            break;
        }
        code += (first ? "" : ", ") + literal(Value(name)) + ": " + expr;
        first = false;
    }
    // The module is passed as the lambda's argument, which keeps it out of the user namespace.
    // Without the setup code this lookup raises KeyError.
    code += "}))(__import__('sys').modules['_orvane_console'])\n";
    return QString::fromStdString(code);
}

} // namespace orvane::console
