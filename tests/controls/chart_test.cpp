/*
 * Checks how chart data and chart settings are turned into stored forms and read back. A cursor
 * becomes tab separated text, which ChartData splits into labels and series, while Chart encodes
 * its own fields to bytes and has to reject a shortened copy.
 */
#include "controls/chart.h"

#include <gmock/gmock.h>

#include "support/workstation.h"

namespace virmo::controls {
namespace {

using testing::ElementsAre;

TEST(ChartDataText, NamesOneSeriesByTheFooterAndSeveralByTheirFields) {
    test::Drives drives;
    test::Workstation pc(drives);
    db::Cursor& one = pc.session.create_cursor("one", db::parse_fields("nazov C(6), suma N(16,2)"));
    one.append({{"nazov", "Máj"}, {"suma", 1234.56_d}});
    // The tab inside the label becomes a space, because tabs separate the columns. Numbers are
    // rounded to whole ones and padded to ten places, so 1234.56 gives 1235, while the longer
    // -12345678901 is written in full.
    one.append({{"nazov", "a\tb"}, {"suma", -12345678901}});
    db::Cursor& two = pc.session.create_cursor("two", db::parse_fields("den D, prijem I, vydaj Y"));
    two.append({{"den", Date(2025, 3, 12)}, {"prijem", 7}, {"vydaj", 0.5_d}});

    const std::string text = chart_data_text(one, Formats(), " Tržby ");
    EXPECT_EQ(text, " \tTržby\r\nMáj   \t      1235\t\r\na b   \t-12345678901\t\r\n");
    // With two series the field names serve as headings and the footer x is not used.
    EXPECT_EQ(chart_data_text(two, Formats(), "x"),
              "\tPRIJEM\tVYDAJ\r\n12.03.25\t         7\t         1\t\r\n");

    const ChartData data(text);
    EXPECT_THAT(data.labels, ElementsAre("Máj", "a b"));
    ASSERT_EQ(data.series.size(), 1U);
    EXPECT_THAT(data.series[0].values, ElementsAre(1235, -12345678901));
}

TEST(Chart, ItsStoredFormGivesItBackAndACutOneGivesNothing) {
    const Chart chart{"a\r\nb", -4102, 5, 25, 30, 3, 150, true, false, "Žltý\ngraf"};
    const Bytes stored = chart.encode();

    EXPECT_EQ(Chart::decode(stored), chart);
    // The loop stops one short of the full size, so each length tried is a cut one, the empty one
    // included.
    for (std::size_t size = 0; size < stored.data.size(); ++size) {
        EXPECT_EQ(Chart::decode({stored.data.substr(0, size)}), std::nullopt) << size;
    }
}

TEST(Chart, TheChartTypeDecidesTheShapeUnlessItIsTheDefault) {
    using Shape = Chart::Shape;
    // With type at -4100, changing charttype from 54 to 5 turns columns into a pie; with charttype
    // at 54, type -4101 gives lines. Values that are not known fall back to columns.
    const std::tuple<int, int, Shape> cases[] = {{54, -4100, Shape::columns},
                                                 {5, -4100, Shape::pie},
                                                 {60, 3, Shape::bars},
                                                 {54, -4101, Shape::lines},
                                                 {999, 999, Shape::columns}};
    for (const auto& [charttype, type, shape] : cases) {
        EXPECT_EQ((Chart{.charttype = charttype, .type = type}.shape()), shape) << charttype << ' ' << type;
    }
}

}  // namespace
}  // namespace virmo::controls
