// CPython 3.11 with numpy reads what pickleDumps writes, in every protocol, to the same values.

#include "lib/value/pickle.h"

#include "support/testsupport.h"
#include "tagged.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace orvane;

namespace {

// Arguments are the pickle directory, the manifest and the directory holding value_common. Besides
// comparing tagged values, it demands a real np.ndarray wherever the tag opens with "array". Any
// mismatch makes the exit status 1.
const char *kChecker = R"(
import json, os, pickle, sys
sys.path.insert(0, sys.argv[3])
from value_common import tag
import numpy as np
cases = json.load(open(sys.argv[2]))
bad = 0
for name, want in cases.items():
    got = pickle.loads(open(os.path.join(sys.argv[1], name), 'rb').read())
    if tag(got) != want:
        bad += 1
        print('MISMATCH', name, repr(got)[:300])
    if json.dumps(want).startswith('{"array"') and not isinstance(got, np.ndarray):
        bad += 1
        print('NOT AN ARRAY', name)
print('checked', len(cases), 'bad', bad)
sys.exit(1 if bad else 0)
)";

} // namespace

TEST(interop_python_pickle, pythonReadsOurPickles)
{
    const auto j = test::loadJson(test::readFile(test::dataPath("value/pickle/expected.json")));
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/orvane_pickle_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    nlohmann::json manifest;
    int n = 0;
    for (const auto &c : j["cases"]) {
        const Value v = test::fromTagged(c["value"]);
        for (int protocol = 0; protocol <= 5; ++protocol) {
            const std::string name = "case" + std::to_string(n) + "_p" + std::to_string(protocol);
            // The temporary stream closes at the end of the statement, so each file is complete
            // before Python starts.
            std::ofstream(dir / name, std::ios::binary) << pickleDumps(v, protocol);
            // The six protocols of a case share one expected value; the file names, such as
            // case0_p0 to case0_p5, tell them apart.
            manifest[name] = c["value"];
        }
        ++n;
    }
    std::ofstream(dir / "manifest.json") << manifest.dump();
    std::ofstream(dir / "check.py") << kChecker;
    const std::string oracles =
        std::filesystem::path(test::dataPath("")).parent_path().parent_path().parent_path() /
        "tools" / "oracles";
    std::string output;
    const int rc =
        test::runCommand(test::python() + " " + (dir / "check.py").string() + " " + dir.string() +
                             " " + (dir / "manifest.json").string() + " " + oracles,
                         &output);
    EXPECT_EQ(rc, 0) << output;
    // The count must match too, so a script that exits with 0 without going through the whole
    // manifest still fails. Two cases give 12 files and need "checked 12 bad 0".
    EXPECT_NE(output.find("checked " + std::to_string(manifest.size()) + " bad 0"),
              std::string::npos)
        << output;
    // Reached even when the checks above fail, since EXPECT does not end the test.
    std::filesystem::remove_all(dir);
}
