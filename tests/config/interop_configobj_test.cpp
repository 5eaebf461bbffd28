// Settings files written by python3-configobj read here with the same sections, keys, values
// and order, and ours read there the same way.
#include "config/configobj.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace orvane;
using namespace orvane::config;

namespace {

// configobj's view of a file: one line per entry, "section.key=repr(value)".
const char *kDump = R"PY(
import sys
from configobj import ConfigObj
def walk(sec, prefix):
    for k in sec.scalars:
        print(prefix + k + "=" + repr(sec[k]))
    for k in sec.sections:
        print(prefix + "[" + k + "]")
        walk(sec[k], prefix + k + ".")
walk(ConfigObj(sys.argv[1], encoding="UTF-8"), "")
)PY";

// Prints a section in the form of kDump's walk: keys first, then each subsection with its name
// added to the prefix, as in "nanopore.Sub.deep". Both dumps are compared as whole texts, so the
// order and Value::repr() must match Python's exactly.
void dumpOurs(const ConfigSection &sec, const std::string &prefix, std::string &out)
{
    for (const std::string &k : sec.keys()) {
        const Value &v = *sec.get(k);
        out += prefix + k + "=" + v.repr() + "\n";
    }
    for (const std::string &n : sec.sectionNames()) {
        out += prefix + "[" + n + "]\n";
        dumpOurs(*sec.section(n), prefix + n + ".", out);
    }
}

// Writes the code to s.py in dir, replacing the script of an earlier call, and returns what it
// printed. The argument is put in single quotes for the shell, so it must not contain one.
std::string runPython(const QTemporaryDir &dir, const std::string &code, const std::string &arg)
{
    const std::string script = dir.filePath("s.py").toStdString();
    QFile f(QString::fromStdString(script));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(code.c_str());
    // Closed before the command runs, so that the interpreter finds the whole script on disk.
    f.close();
    std::string out;
    // Error output is merged into the result, so a Python traceback appears in the failure
    // message.
    const int rc = test::runCommand(test::python() + " " + script + " '" + arg + "' 2>&1", &out);
    EXPECT_EQ(rc, 0) << out;
    return out;
}

} // namespace

TEST(Interop, interop_configobj_settings)
{
    QTemporaryDir dir;
    // configobj writes; we read.
    const std::string theirs = dir.filePath("theirs.ini").toStdString();
    runPython(dir, R"PY(
import sys
from configobj import ConfigObj
c = ConfigObj(encoding="UTF-8")
c.filename = sys.argv[1]
c.initial_comment = ["# settings"]
c["General"] = {"version": "0.1.0", "language": "zh-CN", "theme": "light blue"}
c["matplotlib"] = {"pltstyle": ["seaborn"], "figwidth": 12, "path": "C:\\data, new", "note": "a#b"}
c["pyqtgraph"] = {"originalcolor": "#1f77b4ff", "list": ["a", "b c", "d,e"], "empty": [], "blank": ""}
c["nanopore"] = {"name": "\u4e2d\u6587 'q'", "q": 'say "x"'}
c["nanopore"]["Sub"] = {"deep": "1"}
c.write()
)PY",
              theirs);
    const ConfigObj ours(theirs);
    std::string ourDump;
    dumpOurs(ours.root(), "", ourDump);
    // Both sides dump the same file, so a difference lies in the reading and not in the writing.
    EXPECT_EQ(ourDump, runPython(dir, kDump, theirs));

    // We write; configobj reads.
    ConfigObj mine;
    mine.setFilename(dir.filePath("ours.ini").toStdString());
    ConfigSection general{{"version", "0.1.0"}, {"windowstyle", "frameless"}, {"n", 12}};
    // Each value strains one writing rule: a comma inside a list item, a list of one, an empty
    // list, both kinds of quote in one text, a leading #, outer blanks, UTF-8 bytes and a line
    // break.
    ConfigSection more{{"list", Value(ValueList{Value("x"), Value("y z"), Value("p,q")})},
                       {"one", Value(ValueList{Value("solo")})},
                       {"none", Value(ValueList{})},
                       {"quote", "it's \"odd\""},
                       {"hash", "#1f77b4"},
                       {"space", " padded "},
                       {"utf8", "\xe6\x96\x87\xe4\xbb\xb6"},
                       {"multi", "line1\nline2"}};
    mine.root().setSection("General", general);
    mine.root().setSection("More", more);
    // Added before write(), so the nested section is in the file that both sides read.
    mine.root().section("More")->setSection("Deep", ConfigSection{{"k", "v"}});
    mine.write();
    // The file is read back instead of dumping mine, which still holds n as the number 12;
    // configobj sees the text '12', as the last check confirms.
    const ConfigObj back(mine.filename());
    std::string mineDump;
    dumpOurs(back.root(), "", mineDump);
    EXPECT_EQ(runPython(dir, kDump, mine.filename()), mineDump);
    EXPECT_NE(mineDump.find("General.n='12'"), std::string::npos) << mineDump;
}
