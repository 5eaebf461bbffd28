// bench_statdialogs: the statistical dialogs (distribution, violin, pair) built on the columns
// of an event table and read back, warm, best of 20. Ours only: no reference library has these
// dialogs. The dialogs read no data, only the column names, so the table's row count (1e6 in
// use) does not enter; the jobs hold its 12 columns.
// - <dialog>_dialog: construction + readsetting.

#include "apps/visualization/figureeditwidget/artistsetter/snsdispprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/snspairprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/snsviolinprefs.h"

#include "support/benchsupport.h"

#include <QApplication>
#include <QStandardPaths>

using namespace orvane;
using namespace orvane::visualization;

namespace {

Value eventColumns()
{
    ValueList names, keys;
    const char *columns[] = {"Start", "End",   "Duration", "Current", "Std",  "Blockade",
                             "Area",  "Level", "Baseline", "Rise",    "Fall", "label"};
    for (int i = 0; i < int(std::size(columns)); ++i) {
        names.push_back(Value(columns[i]));
        keys.push_back(Value(std::string(1, char('A' + i))));
    }
    names.push_back(Value("None"));
    keys.push_back(Value());
    return Value::list({Value::list(names), Value::list(keys)});
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const Value columns = eventColumns();
    const ValueDict dist{{"baseparm", ValueDict{{"x", "A"},
                                                {"y", Value()},
                                                {"hue", Value()},
                                                {"row", Value()},
                                                {"col", Value()},
                                                {"kind", "hist"},
                                                {"rug", false},
                                                {"color", "#1f77b4ff"},
                                                {"hue_norm", Value()},
                                                {"palette", "tab10"},
                                                {"log_scale", false}}},
                         {"datalist", columns}};
    const ValueDict pair{{"baseparm", ValueDict{{"kind", "scatter"}, {"palette", "tab10"}}},
                         {"datalist", columns}};
    bench::report("distribution_dialog",
                  bench::timeBest([&] { SNSDISEditer(dist).readsetting(); }, 20), std::nullopt);
    bench::report("violin_dialog",
                  bench::timeBest([&] { Snsviolinstyler(columns).readsetting(); }, 20),
                  std::nullopt);
    bench::report("pair_dialog", bench::timeBest([&] { Snspairstyler(pair).readsetting(); }, 20),
                  std::nullopt);
    return 0;
}
