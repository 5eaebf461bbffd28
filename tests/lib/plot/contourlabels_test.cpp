// Contour labels: their settings read back and refused, and their fonts from the font
// chooser's dict: what each key accepts, the named sizes as written out, what a font sets on
// a text, and refusals that name the place and the entry.

#include "lib/plot/contourlabels.h"

#include "lib/plot/artist.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::plot;

TEST(PlotLabelFont, readsEachKeyAndSetsOnlyWhatItGives)
{
    const LabelFont f = labelFont(
        ValueDict{{"family", Value::list({"Serif", "Mono"})}, {"weight", 700}, {"size", "x-small"}},
        "\"p\"");
    EXPECT_EQ(f.family, "Serif");
    EXPECT_EQ(f.weight, "bold");
    EXPECT_EQ(f.style, std::nullopt);
    EXPECT_EQ(f.size, 6.94);
    Text t;
    t.fontstyle = "italic";
    f.applyTo(t);
    EXPECT_EQ(t.family, "Serif");
    EXPECT_EQ(t.fontweight, "bold");
    EXPECT_EQ(t.fontstyle, "italic");
    EXPECT_EQ(t.fontsize, 6.94);
    EXPECT_EQ(labelFont(ValueDict{{"weight", 599}}, "p").weight, "normal");
    EXPECT_EQ(labelFont(ValueDict{{"size", 7.5}}, "p").size, 7.5);
}

TEST(PlotLabelFont, namedSizesAreTheWrittenOutValues)
{
    const std::vector<std::pair<std::string, double>> sizes = {
        {"xx-small", 5.79}, {"x-small", 6.94}, {"small", 8.33},    {"medium", 10.0},
        {"large", 12.0},    {"x-large", 14.4}, {"xx-large", 17.28}};
    for (const auto &[name, size] : sizes)
        EXPECT_EQ(namedLabelSize(name), size) << name;
    // Relative names are no label size.
    EXPECT_EQ(namedLabelSize("larger"), std::nullopt);
}

TEST(PlotContourLabels, firstSettingsReadBackAndFormatLevels)
{
    const ContourLabels l = contourLabels(firstLabelSettings(), "p");
    EXPECT_EQ(l.fmt, "%1.3f");
    EXPECT_EQ(l.font.family, "DejaVu Sans");
    EXPECT_EQ(l.font.size, 10.0);
    EXPECT_EQ(l.color, std::nullopt);
    EXPECT_EQ(levelLabel(l.fmt, 0.5), "0.500");
    EXPECT_EQ(contourLabels(ValueDict{{"fmt", "%d"}, {"color", "#ff0000"}}, "p").color,
              (Rgba{1, 0, 0, 1}));
}

TEST(PlotContourLabels, refusalsNameThePlaceAndEntry)
{
    const std::vector<std::pair<ValueDict, std::string>> cases = {
        {ValueDict{}, "\"p\": \"fmt\" must be a text"},
        {ValueDict{{"fmt", 3}}, "\"p\": \"fmt\" must be a text"},
        {ValueDict{{"fmt", "%1.3f"}, {"color", 1}}, "\"p\": \"color\" must be a colour text"},
        {ValueDict{{"fmt", "%1.3f"}, {"font", ValueDict{{"size", -1}}}},
         "\"p\": font \"size\" -1 is neither a positive number nor a named size"},
    };
    for (const auto &[labels, message] : cases) {
        try {
            contourLabels(labels, "\"p\"");
            ADD_FAILURE() << message;
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(e.what(), message);
        }
    }
    // A format that formats no number is refused with the formatter's reason.
    EXPECT_THROW(contourLabels(ValueDict{{"fmt", "%s %s"}}, "p"), std::invalid_argument);
}

TEST(PlotLabelFont, refusalsNameThePlaceAndEntry)
{
    const std::vector<std::pair<Value, std::string>> cases = {
        {Value("Serif"), "\"p\": \"font\" must be a dict, not 'Serif'"},
        {ValueDict{{"size", 0}},
         "\"p\": font \"size\" 0 is neither a positive number nor a named size"},
        {ValueDict{{"size", "larger"}},
         "\"p\": font \"size\" 'larger' is neither a positive number nor a named size"},
        {ValueDict{{"family", Value::list({})}},
         "\"p\": font \"family\" [] is neither a text nor a list of texts"},
        {ValueDict{{"style", 1}}, "\"p\": font \"style\" must be a text"},
        {ValueDict{{"weight", true}}, "\"p\": font \"weight\" True is neither a text nor a number"},
        {ValueDict{{"colour", "red"}}, "\"p\": the font has no key \"colour\""},
    };
    for (const auto &[font, message] : cases) {
        try {
            labelFont(font, "\"p\"");
            ADD_FAILURE() << message;
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}
