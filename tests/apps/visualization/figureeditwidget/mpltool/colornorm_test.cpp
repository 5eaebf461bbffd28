/*
 * Builds colour norms from keyword dictionaries, then checks which kinds come out and which
 * keyword sets are refused. makeNorm is called in two forms: with one dictionary holding
 * "normtype" and "value", and with the kind and its keywords as separate arguments. The two tests
 * share no state.
 */
#include "apps/visualization/figureeditwidget/mpltool/colornorm.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::visualization;

// Every kind builds from the keywords the normalisation dialog returns for it.
TEST(Colornorm, everyKindBuildsFromDialogKeywords)
{
    // Vectors compare element by element, so the order of the kinds is fixed here as well as their
    // names.
    EXPECT_EQ(basenormalize(),
              (std::vector<std::string>{"Normalize", "LogNorm", "SymLogNorm", "PowerNorm",
                                        "CenteredNorm", "TwoSlopeNorm", "BoundaryNorm"}));
    const std::pair<const char *, ValueDict> cases[] = {
        {"Normalize", {{"vmax", 1.0}, {"vmin", 0.0}}},
        {"LogNorm", {{"vmax", 100.0}, {"vmin", 1.0}}},
        {"SymLogNorm", {{"vmax", 1.0}, {"vmin", -1.0}, {"linthresh", 1}}},
        {"PowerNorm", {{"vmax", 1.0}, {"vmin", 0.0}, {"gamma", 0.5}}},
        {"CenteredNorm", {{"vcenter", 0.0}, {"halfrange", 4.0}}},
        {"TwoSlopeNorm", {{"vmax", 1.0}, {"vmin", -2.0}, {"vcenter", 0.0}}},
        {"BoundaryNorm", {{"ncolors", 256}, {"boundaries", Value::list({0.0, 0.5, 1.0})}}},
    };
    for (const auto &[kind, value] : cases) {
        const auto norm = makeNorm(ValueDict{{"normtype", kind}, {"value", value}});
        EXPECT_EQ(norm->name(), kind);
    }
    // The cast is to a reference, so a norm of another class throws std::bad_cast instead of
    // giving a null pointer.
    EXPECT_EQ(dynamic_cast<plot::PowerNorm &>(*makeNorm("PowerNorm", {{"gamma", 0.5}})).gamma(),
              0.5);
    EXPECT_EQ(
        dynamic_cast<plot::BoundaryNorm &>(
            *makeNorm("BoundaryNorm", {{"ncolors", 10}, {"boundaries", Value::list({0, 1, 2})}}))
            .ncolors(),
        10);
}

TEST(Colornorm, refusesWhatTheClassRefuses)
{
    // Types are held to strictly: ncolors of 2.0 is refused though 2 is a whole number, and the
    // texts "0,1" and "0" are not read as numbers.
    const std::pair<const char *, ValueDict> cases[] = {
        {"Normalize", {{"gamma", 1.0}}},   // not a keyword of the class
        {"PowerNorm", {{"vmin", 0.0}}},    // gamma is required
        {"TwoSlopeNorm", {{"vmin", 0.0}}}, // vcenter is required
        {"BoundaryNorm", {{"ncolors", 2.0}, {"boundaries", Value::list({0.0, 1.0})}}},
        {"BoundaryNorm", {{"ncolors", 2}, {"boundaries", "0,1"}}},
        {"Normalize", {{"vmin", "0"}}},
        {"HistNorm", {}},
    };
    for (const auto &[kind, value] : cases)
        EXPECT_THROW(makeNorm(kind, value), std::invalid_argument) << kind;
    // A missing "normtype" is a failed key lookup, hence a different exception from a kind or
    // keyword that is refused.
    EXPECT_THROW(makeNorm(ValueDict{{"value", ValueDict{}}}), std::out_of_range);
}
