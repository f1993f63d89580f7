/*
 * Translates between the rows of a definition table and the structures of a report, with a
 * `decode` and an `encode` for each kind of row. Decoding goes through `StoredRow`, whose getters
 * turn missing or mistyped values into blanks, and then forces many codes into their ranges.
 * Several columns change their meaning with the kind of row or item, above all `offset`, so an
 * item's kind must be known before its content and style. A change to one direction needs its
 * counterpart in the other.
 */
#include "platform/report/columns.h"

#include <cmath>

#include "platform/base/text.h"

namespace virmo::report {
namespace {

constexpr int header_code = 53, box_code = 4;
constexpr int bold = 1, italic = 2, underline = 4;
constexpr int default_color = -1;
/// In OFFSET of an image: PICTURE names its file, or NAME is an expression.
constexpr int from_file = 0, from_expression = 2;

// Rounds to the three decimals of the N(9,3) columns: 12.3456 becomes 12346 thousandths, or
// 12.346.
Value stored(Length length) {
    return Decimal::scaled(std::llround(length * 1000), 3);
}

template <typename Enumeration>
Value code_of(Enumeration value) {
    return static_cast<int>(value);
}

/// The value with that code, when it is one from the first of its enumeration up to `last`.
template <typename Enumeration>
Enumeration up_to(Enumeration last, int code) {
    // A code outside the range gives the enumeration's value 0, not the nearest one.
    return static_cast<Enumeration>(code >= 0 && code <= static_cast<int>(last) ? code : 0);
}

std::string quoted(const std::string& text) {
    // An empty text stays empty and does not become a pair of quotes.
    return text.empty() ? text : '"' + text + '"';
}

std::string unquoted(std::string_view text) {
    text = text::trim_view(text);
    // The size is checked so that a lone quote does not count as a pair. Blanks outside the quotes
    // go, those inside stay.
    const bool has_quotes =
        text.size() >= 2 && text.front() == text.back() && (text[0] == '"' || text[0] == '\'');
    return std::string(has_quotes ? text.substr(1, text.size() - 2) : text);
}

std::optional<Color> decode_color(const StoredRow& row, const std::string& prefix) {
    Color color = 0;
    for (const char* part : {"red", "green", "blue"}) {
        const int level = row.code(prefix + part);
        // One negative part means no colour. A missing column reads as 0, so a row without these
        // columns gives black. Levels of 255, 128 and 0 make 0xFF8000.
        if (level < 0) return {};
        color = color << 8 | std::min(level, 255);
    }
    return color;
}

void encode_color(db::Values& row, const std::string& prefix, std::optional<Color> color) {
    int shift = 24;
    // The shifts are 16, 8 and 0. No colour puts -1 in all three columns, which `decode_color`
    // reads back as none.
    for (const char* part : {"red", "green", "blue"}) {
        shift -= 8;
        row.set(prefix + part, color ? static_cast<int>(*color >> shift & 0xFF) : default_color);
    }
}

Total decode_total(const StoredRow& row) {
    return {static_cast<Total::Kind>(row.code("totaltype")), row.code("resettotal")};
}

int decode_protection(const StoredRow& row) {
    const std::string marks = row.text("order");
    // The flags are the low seven bits of the first character; further characters are ignored. No
    // protection is an empty text.
    return marks.empty() ? 0 : marks[0] & 0x7F;
}

Value encode_protection(int protection) {
    return protection == 0 ? std::string() : std::string(1, static_cast<char>(protection));
}

bool is_text(Item::Kind kind) {
    return kind == Item::Kind::label || kind == Item::Kind::field;
}

Pen decode_pen(int pattern) {
    // Codes between dashed and solid fall to dashed, negative ones to 0.
    if (pattern >= static_cast<int>(Pen::solid)) return Pen::solid;
    return static_cast<Pen>(std::clamp(pattern, 0, static_cast<int>(Pen::dashed)));
}

Style decode_style(const StoredRow& row, Item::Kind kind) {
    Style style{.color = decode_color(row, "pen").value_or(0)};
    if (is_text(kind)) {
        const int look = row.code("fontstyle");
        style.font = {text::trim(row.text("fontface")), row.code("fontsize"), (look & bold) != 0,
                      (look & italic) != 0, (look & underline) != 0};
        style.alignment = up_to(Alignment::centre, row.code("offset"));
        // An even mode is opaque, an odd one transparent; `encode_style` writes 0 or 1.
        if (row.code("mode") % 2 == 0) style.fill = decode_color(row, "fill");
    } else if (kind == Item::Kind::image) {
        style.fit = up_to(ImageFit::stretch, row.code("general"));
    } else {
        style.pen = decode_pen(row.code("penpat"));
        style.pen_size = std::clamp(row.code("pensize"), 0, 99);
    }
    if (kind == Item::Kind::box) {
        style.rounding = std::clamp(row.code("offset"), 0, Style::ellipse);
        // A filled box without a colour of its own is white. Fill patterns other than 1 count as
        // unfilled.
        if (row.code("fillpat") == 1) style.fill = decode_color(row, "fill").value_or(0xFFFFFF);
    }
    return style;
}

void encode_style(db::Values& row, const Style& style, Item::Kind kind) {
    encode_color(row, "pen", style.color);
    encode_color(row, "fill", style.fill);
    row.set("mode", style.fill ? 0 : 1);
    if (is_text(kind)) {
        const Font& font = style.font;
        row.set("fontface", font.face).set("fontsize", font.size);
        // Adds up the flags that `decode_style` tests: bold and underlined give 1 + 4 = 5.
        row.set("fontstyle", font.bold * bold + font.italic * italic + font.underline * underline);
        row.set("offset", code_of(style.alignment));
    } else if (kind == Item::Kind::image) {
        row.set("general", code_of(style.fit));
    } else {
        row.set("penpat", code_of(style.pen))
            .set("pensize", style.pen_size)
            .set("fillpat", style.fill ? 1 : 0);
    }
}

void encode_content(db::Values& row, const Item& item) {
    // `offset` is written here for lines, boxes and images and in `encode_style` for texts, so
    // neither overwrites the other's. It holds the direction of a line, the rounding of a box, the
    // source of an image or the alignment of a text.
    switch (item.kind) {
        case Item::Kind::label: row.set("expr", quoted(item.content)); break;
        case Item::Kind::field: row.set("expr", item.content).set("picture", quoted(item.picture)); break;
        case Item::Kind::line: row.set("offset", item.box.width >= item.box.height ? 1 : 0); break;
        case Item::Kind::box: row.set("objcode", box_code).set("offset", item.style.rounding); break;
        case Item::Kind::image:
            // Just one string in double quotes is a file name. "a" + "b" passes the first test as
            // well, since it begins and ends with a quote, but the quotes left inside show that it
            // is an expression.
            const bool is_file_name = item.content == quoted(unquoted(item.content)) &&
                                      !text::contains(unquoted(item.content), "\"");
            row.set("offset", is_file_name ? from_file : from_expression);
            row.set(is_file_name ? "picture" : "name", item.content);
    }
}

}  // namespace

std::string StoredRow::text(std::string_view column) const {
    const Value* value = values.find(column);
    return value != nullptr && value->is_text() ? value->text() : std::string();
}

Length StoredRow::length(std::string_view column) const {
    const Value* value = values.find(column);
    // The limits keep the conversion to int in `code` defined for huge numbers. A missing value,
    // or one that is not a number, is 0.
    return value != nullptr && value->is_number() ? std::clamp(value->number().to_double(), -1e6, 1e6) : 0;
}

bool StoredRow::flag(std::string_view column) const {
    const Value* value = values.find(column);
    return value != nullptr && *value == Value(true);
}

db::Fields known_columns() {
    return db::parse_fields(
        "platform C(8), objtype N(2), objcode N(3), name M, expr M, vpos N(9,3), hpos N(9,3), height N(9,3), "
        "width N(9,3), picture M, order M, tag M, tag2 M, penred N(5), pengreen N(5), penblue N(5), "
        "fillred N(5), fillgreen N(5), fillblue N(5), pensize N(5), penpat N(5), fillpat N(5), fontface M, "
        "fontstyle N(3), fontsize N(3), mode N(3), float L, stretch L, top L, bottom L, norepeat L, "
        "pagebreak L, resetpage L, general N(3), offset N(3), totaltype N(2), resettotal N(2), supexpr M, "
        "user M");
}

void decode(const StoredRow& row, Definition& definition) {
    definition.printer = PrinterSettings(row.text("expr"));
    definition.left_margin = row.length("hpos");
    definition.whole_page = row.flag("top");
    // The header row borrows the columns of items: here `vpos` is the number of columns, and a
    // missing one gives 1.
    definition.columns = std::clamp(row.code("vpos"), 1, 50);
    definition.column_width = std::max(row.length("width"), 0.0);
    definition.column_gap = row.length("height");
    definition.across = row.flag("bottom");
}

db::Values encode(const Definition& definition) {
    // A column width of 0 is stored as -1, which decoding raises to 0 again.
    return {{"objtype", row_type::header},
            {"objcode", header_code},
            {"expr", definition.printer.text()},
            {"hpos", stored(definition.left_margin)},
            {"top", definition.whole_page},
            {"vpos", definition.columns},
            {"width", definition.column_width > 0 ? stored(definition.column_width) : Value(-1)},
            {"height", stored(definition.column_gap)},
            {"bottom", definition.across}};
}

void decode(const StoredRow& row, Band& band) {
    band.kind = static_cast<Band::Kind>(row.code("objcode"));
    band.height = std::max(row.length("height"), 0.0);
    band.group_key = text::trim(row.text("expr"));
    band.new_page = row.flag("pagebreak");
    band.restart_numbering = row.flag("resetpage");
    // Taken over without negation in both directions, whatever the column's name suggests.
    band.repeat = row.flag("norepeat");
    band.protection = decode_protection(row);
}

db::Values encode(const Band& band) {
    return {{"objtype", row_type::band},     {"objcode", code_of(band.kind)},
            {"height", stored(band.height)}, {"expr", band.group_key},
            {"pagebreak", band.new_page},    {"resetpage", band.restart_numbering},
            {"norepeat", band.repeat},       {"order", encode_protection(band.protection)}};
}

void decode(const StoredRow& row, Item& item) {
    // The code is cast as it stands, so the caller must have sorted out the rows of the header,
    // bands and variables.
    item.kind = static_cast<Item::Kind>(row.code("objtype"));
    item.box = {row.length("hpos"), row.length("vpos"), std::max(row.length("width"), 0.0),
                std::max(row.length("height"), 0.0)};
    if (item.kind == Item::Kind::label) item.content = unquoted(row.text("expr"));
    // Keeps the quotes of a file name, by which `encode_content` tells it from an expression.
    if (item.kind == Item::Kind::image)
        item.content = row.text(row.code("offset") == from_file ? "picture" : "name");
    if (item.kind == Item::Kind::field) {
        item.content = row.text("expr");
        item.picture = unquoted(row.text("picture"));
        item.total = decode_total(row);
    }
    item.print_when = text::trim(row.text("supexpr"));
    item.style = decode_style(row, item.kind);
    if (row.flag("float")) item.anchor = Item::Anchor::floating;
    // Checked after `float`, so bottom wins when both are set. With neither the anchor stays as it
    // was; an item's `top` is written but not read.
    if (row.flag("bottom")) item.anchor = Item::Anchor::bottom;
    item.stretch = row.flag("stretch");
    item.protection = decode_protection(row);
}

db::Values encode(const Item& item) {
    db::Values row{{"objtype", code_of(item.kind)},
                   {"hpos", stored(item.box.x)},
                   {"vpos", stored(item.box.y)},
                   {"width", stored(item.box.width)},
                   {"height", stored(item.box.height)},
                   {"supexpr", item.print_when},
                   {"top", item.anchor == Item::Anchor::top},
                   {"float", item.anchor == Item::Anchor::floating},
                   {"bottom", item.anchor == Item::Anchor::bottom},
                   {"stretch", item.stretch},
                   {"totaltype", code_of(item.total.kind)},
                   {"resettotal", item.total.reset},
                   {"order", encode_protection(item.protection)}};
    encode_content(row, item);
    encode_style(row, item.style, item.kind);
    return row;
}

void decode(const StoredRow& row, Variable& variable) {
    variable.name = text::trim(row.text("name"));
    variable.expression = row.text("expr");
    variable.initial = row.text("tag");
    variable.total = decode_total(row);
}

db::Values encode(const Variable& variable) {
    return {{"objtype", row_type::variable},
            {"name", variable.name},
            {"expr", variable.expression},
            {"tag", variable.initial},
            {"totaltype", code_of(variable.total.kind)},
            {"resettotal", variable.total.reset}};
}

}  // namespace virmo::report
