/*
 * Keeps a chart's look and data in a binary field and converts rows to and from the tabbed text
 * that the chart draws. chart_data_text writes that text, Chart carries it through encode and
 * decode, and ChartData splits it into labels and series. The writer and the reader must agree on
 * the tabs, and encode and decode on the order of the stored members.
 */
#include "controls/chart.h"

#include <algorithm>

#include "platform/base/text.h"

namespace virmo::controls {
namespace {

using Shape = Chart::Shape;

/// The numbers that stand for a shape. The first of each list is its plain, flat form.
struct Family {
    Shape shape;
    std::vector<int> charttypes;
    std::vector<int> types;
};

// The default chart type 54 is in none of these lists, so a chart that still has it is judged by
// its older kind. A number may stand in one family only, as the first match wins.
const std::vector<Family>& families() {
    static const std::vector<Family> all = {
        {Shape::columns,
         {51, 52, 53, 55, 56, -4100, 92, 93, 94, 98, 99, 100, 101, 105, 106, 107, 108, 112},
         {3, -4100}},
        {Shape::bars, {57, 58, 59, 60, 61, 62, 95, 96, 97, 102, 103, 104, 109, 110, 111}, {2, -4099}},
        {Shape::lines, {4, 63, 64, 65, 66, 67, -4101, 1, 76, 77, 78, 79, -4098}, {4, -4101, 1, -4098}},
        {Shape::pie, {5, 68, 69, 70, 71, 80, -4102, -4120}, {5, -4102, -4120}},
    };
    return all;
}

// The stored form: the signature, the numbers and the flags, then each text behind its length.
constexpr std::string_view signature = "VIRMO chart 1\n";
// encode and decode both walk these three lists, so their order is the storage format: reordering
// or extending one makes charts stored under the same signature unreadable or wrong. With empty
// texts a chart takes 48 bytes: 14 of signature, 24 of numbers, 2 of flags and 4 for each text's
// length.
constexpr int Chart::*stored_numbers[] = {&Chart::charttype, &Chart::type,     &Chart::elevation,
                                          &Chart::rotation,  &Chart::barshape, &Chart::gapdepth};
constexpr bool Chart::*stored_flags[] = {&Chart::has_title, &Chart::has_legend};
constexpr std::string Chart::*stored_texts[] = {&Chart::title, &Chart::data};

/// So that no text can end its cell or its line.
std::string one_cell(std::string text) {
    std::ranges::replace_if(
        text, [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return text;
}

std::string value_text(const Value& value, const Formats& formats) {
    // Rounded to a whole number and padded on the left to 10 characters, so 1234.6 becomes six
    // spaces and "1235".
    if (value.is_number()) return fmt::format("{:>10}", value.number().rounded(0).to_string());
    return one_cell(value.type() == Type::bytes ? "" : formats.to_text(value));
}

std::string head_line(const db::Fields& fields, std::string_view footer) {
    // The cell before the first tab stands over the labels. Unlike the data lines, this one must
    // not end with a tab, since each cell after the first becomes a series.
    if (fields.size() <= 2) return " \t" + one_cell(text::trim(footer));
    std::string line;
    for (const db::Field& field : std::span(fields).subspan(1)) line += '\t' + text::upper(field.name);
    return line;
}

}  // namespace

Shape Chart::shape() const {
    for (const Family& family : families()) {
        if (std::ranges::count(family.charttypes, charttype) > 0) return family.shape;
    }
    // Reached when the chart type is in no family: 54 with the older kind 5 is a pie. When neither
    // number is known, columns are the fallback.
    for (const Family& family : families()) {
        if (std::ranges::count(family.types, type) > 0) return family.shape;
    }
    return Shape::columns;
}

void Chart::set_shape(Shape shape) {
    const Family& family = *std::ranges::find(families(), shape, &Family::shape);
    // Both numbers are set so that they name the same shape, whichever of them a reader goes by.
    charttype = family.charttypes.front();
    type = family.types.front();
}

Bytes Chart::encode() const {
    std::string out(signature);
    for (const auto number : stored_numbers) append_le<std::int32_t>(out, this->*number);
    for (const auto flag : stored_flags) append_le<std::uint8_t>(out, this->*flag ? 1 : 0);
    for (const auto text : stored_texts) {
        append_le<std::uint32_t>(out, static_cast<std::uint32_t>((this->*text).size()));
        out += this->*text;
    }
    return {std::move(out)};
}

std::optional<Chart> Chart::decode(const Bytes& stored) {
    if (!stored.data.starts_with(signature)) return {};
    Chart chart;
    // Data that ends too early makes the reader fail, and the partly filled chart is then dropped
    // as a whole.
    const bool whole = attempt([&] {
        ByteReader in(std::string_view(stored.data).substr(signature.size()), "a stored chart");
        for (const auto number : stored_numbers) chart.*number = in.take_le<std::int32_t>();
        for (const auto flag : stored_flags) chart.*flag = in.take_le<std::uint8_t>() != 0;
        for (const auto text : stored_texts) chart.*text = in.take(in.take_le<std::uint32_t>());
    });
    return whole ? std::optional(chart) : std::nullopt;
}

std::string chart_data_text(const db::Cursor& rows, const Formats& formats, std::string_view footer) {
    std::string data = head_line(rows.schema().fields(), footer) + "\r\n";
    rows.scan({}, [&](const db::Row& row) {
        for (std::size_t field = 0; field < row.schema().size(); ++field) {
            // Character fields go in as stored, with their padding; ChartData trims the labels
            // when it reads them.
            const bool is_character = row.schema()[field].type == db::FieldType::character;
            data += (is_character ? one_cell(row.text(field)) : value_text(row.value(field), formats)) + '\t';
        }
        data += "\r\n";
        return true;
    });
    return data;
}

ChartData::ChartData(std::string_view text) {
    const auto lines = text::lines(text);
    if (lines.empty()) return;

    const auto names = text::split(lines.front(), "\t");
    for (std::size_t i = 1; i < names.size(); ++i) series.push_back({names[i]});
    for (const std::string& line : std::span(lines).subspan(1)) {
        auto cells = text::split(line, "\t");
        // Gives each line one label and one cell per series, so labels and all values stay equally
        // long. What follows the closing tab is cut off, and cells missing from a short line
        // become empty and count as 0.
        cells.resize(series.size() + 1);
        labels.push_back(text::trim(cells[0]));
        for (std::size_t i = 0; i < series.size(); ++i) {
            series[i].values.push_back(Decimal::parse(cells[i + 1]).value_or(0).to_double());
        }
    }
}

}  // namespace virmo::controls
