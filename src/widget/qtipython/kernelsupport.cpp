#include "widget/qtipython/kernelsupport.h"

#include "lib/h5/hdfstore.h"
#include "widget/qtipython/kernelmessage.h"
#include "widget/qtipython/richjupyterwidget.h"

#include "figurebridge_py.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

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

    def dec(v):
        import pandas as pd
        if isinstance(v, dict):
            if '__frame__' in v:
                path = v['__frame__']
                try:
                    return pd.read_hdf(path, 'df')
                finally:
                    os.remove(path)
            if '__frames__' in v:
                path = v['__frames__']
                try:
                    return {k: pd.read_hdf(path, '/t%d' % i) for i, k in enumerate(v['names'])}
                finally:
                    os.remove(path)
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

QString newFilePath(const QString &runtimeDir, const char *prefix)
{
    return QDir(runtimeDir)
        .filePath(QString::fromLatin1(prefix) + QString::fromStdString(newMessageId()) + ".h5");
}

std::string literal(const Value &value)
{
    return value.repr();
}

} // namespace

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
    store.close();
    return path;
}

QString writeFramesFile(const NamedFrames &frames, const QString &runtimeDir)
{
    QString path = newFilePath(runtimeDir, "out-");
    h5::HDFStore store(path.toStdString(), h5::HDFStore::Mode::Write);
    for (size_t i = 0; i < frames.size(); ++i)
        store.put("t" + std::to_string(i), frames[i].second);
    store.close();
    return path;
}

namespace {

bool inRuntimeDir(const QString &path, const QString &runtimeDir)
{
    const QFileInfo info(path);
    const QString dir = QFileInfo(runtimeDir).canonicalFilePath();
    return !runtimeDir.isEmpty() && info.exists() && info.isFile() && !info.isSymLink() &&
           info.canonicalPath() == dir && info.fileName().startsWith("in-");
}

} // namespace

QString checkFigureFile(const QString &path, const QString &runtimeDir)
{
    if (!inRuntimeDir(path, runtimeDir))
        throw std::runtime_error("the console handed over a figure file outside its own folder");
    return QFileInfo(path).canonicalFilePath();
}

frame::Frame takeFrameFile(const QString &path, const QString &runtimeDir)
{
    if (!inRuntimeDir(path, runtimeDir))
        throw std::runtime_error("the console handed over a table file outside its own folder");
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } remove{path};
    h5::HDFStore store(path.toStdString(), h5::HDFStore::Mode::Read);
    return store.get("df");
}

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
            expr = entry.expression;
            break;
        case ConsoleNamespace::Entry::Kind::Function:
            expr = "_orvane_console.bridge(" + literal(Value(name)) + ")";
            break;
        case ConsoleNamespace::Entry::Kind::Frame:
            expr = "_orvane_console.dec({'__frame__': " +
                   literal(Value(writeFrameFile(entry.frame, runtimeDir).toStdString())) + "})";
            break;
        case ConsoleNamespace::Entry::Kind::Value:
            if (entry.value.isArray() && entry.value.array().dtype == "object") {
                const NdArray &a = entry.value.array();
                ValueList shape;
                for (auto d : a.shape)
                    shape.push_back(Value(static_cast<long long>(d)));
                expr = "__import__('numpy').array(eval(" +
                       literal(Value(literal(Value::list(a.objects)))) +
                       ", {'__builtins__': {}, 'nan': float('nan'), 'inf': float('inf')}), "
                       "dtype=object).reshape(" +
                       literal(Value::tuple(shape)) + ")";
            } else if (entry.value.isArray()) {
                // Arrays travel as their raw bytes; numpy rebuilds them with dtype and shape,
                // and the file is removed once read.
                const NdArray &a = entry.value.array();
                QString path = newFilePath(runtimeDir, "arr-");
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly) ||
                    f.write(a.bytes.data(), static_cast<qint64>(a.bytes.size())) !=
                        static_cast<qint64>(a.bytes.size()))
                    throw std::runtime_error("cannot write the array " + name + " for the console");
                f.close();
                ValueList shape;
                for (auto d : a.shape)
                    shape.push_back(Value(static_cast<long long>(d)));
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
    code += "}))(__import__('sys').modules['_orvane_console'])\n";
    return QString::fromStdString(code);
}

} // namespace orvane::console
