/*
 * Turns the text of a report into a `Definition`, one line at a time and in a single pass.
 * `parse_source` skips blank and comment lines, and `read_line` takes the keyword of each other
 * line and picks the reader for it. The readers share one `Line` and take out the words they
 * understand, so a word that is left at the end is an error. Two things carry over from line to
 * line: the style that later items start from, and the last band, to which items are added. The
 * order of the lines therefore matters.
 */
#include "platform/report/source.h"

#include <charconv>
#include <initializer_list>

#include "platform/base/error.h"
#include "platform/base/text.h"

namespace virmo::report {
namespace {

// Copying such a list copies no elements, so `find` and `named` take it by value.
template <typename T>
using Names = std::initializer_list<std::pair<std::string_view, T>>;

const Names<Band::Kind> band_kinds = {
    {"title", Band::Kind::title},
    {"page_header", Band::Kind::page_header},
    {"column_header", Band::Kind::column_header},
    {"group_header", Band::Kind::group_header},
    {"detail", Band::Kind::detail},
    {"group_footer", Band::Kind::group_footer},
    {"column_footer", Band::Kind::column_footer},
    {"page_footer", Band::Kind::page_footer},
    {"summary", Band::Kind::summary},
};
const Names<Item::Kind> item_kinds = {{"label", Item::Kind::label},
                                      {"field", Item::Kind::field},
                                      {"line", Item::Kind::line},
                                      {"box", Item::Kind::box},
                                      {"image", Item::Kind::image}};
const Names<Total::Kind> total_kinds = {{"count", Total::Kind::count},
                                        {"sum", Total::Kind::sum},
                                        {"average", Total::Kind::average},
                                        {"lowest", Total::Kind::lowest},
                                        {"highest", Total::Kind::highest}};
// "group1" and its like are not in this table, because they carry a number; `read_total` takes
// them apart before it looks here.
const Names<int> resets = {
    {"report", Total::per_report}, {"page", Total::per_page}, {"column", Total::per_column}};
const Names<Pen> pens = {
    {"none", Pen::none}, {"dotted", Pen::dotted}, {"dashed", Pen::dashed}, {"solid", Pen::solid}};
const Names<ImageFit> fits = {
    {"clip", ImageFit::clip}, {"scale", ImageFit::scale}, {"stretch", ImageFit::stretch}};
// These values are bits that `read_protection` joins with "or".
const Names<int> protections = {{"geometry", protect::geometry},
                                {"sight", protect::sight},
                                {"removal", protect::removal},
                                {"properties", protect::properties},
                                {"selection", protect::selection}};

// Gives nothing for an unknown word, which lets `read_line` try the bands first and then go on to
// the items. `named` is for places where an unknown word is an error.
template <typename T>
std::optional<T> find(Names<T> names, std::string_view word) {
    for (const auto& [name, value] : names) {
        if (name == word) return value;
    }
    return {};
}

template <typename T>
T named(Names<T> names, std::string_view word) {
    if (const auto value = find(names, word)) return *value;
    fail(Errc::syntax, "\"{}\" is not known", word);
}

// Reads a number from 0 to 0xFFFFFF, the highest colour; `base` is given for colours only.
template <typename Number>
Number number(std::string_view word, auto... base) {
    Number value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base...);
    // The whole word has to be used up: "12a" stops before its end and is refused, and so is "1.5"
    // where an `int` is wanted. The range is tested in the negated form because a NaN, which
    // `from_chars` can read into a `double`, fails both comparisons and is thus refused too.
    if (error != std::errc() || end != word.data() + word.size() || !(value >= 0 && value <= 0xFFFFFF)) {
        fail(Errc::syntax, "\"{}\" is not a number", word);
    }
    return value;
}

// The text has millimetres, the definition ten-thousandths of an inch: "25.4" becomes 10000.
Length length(std::string_view word) {
    return number<double>(word) * millimetre;
}

/// One line, whose words are taken out as they are understood.
class Line {
public:
    explicit Line(std::string_view text) {
        while (!(text = text::trim_view(text)).empty()) {
            // A colon ends the words only where a word would begin, so one inside a word or in
            // backquotes stays part of it. What follows is taken as it stands: further colons and
            // backquotes belong to the content.
            if (text.front() == ':') {
                content = text::trim(text.substr(1));
                break;
            }
            words_.push_back(take_word(text));
        }
    }

    // Takes the first word that is left. The lengths of a line must therefore come right after its
    // keyword, since the readers ask for them before they take out any option.
    std::string next() {
        if (words_.empty()) fail(Errc::syntax, "something is missing");
        std::string word = std::move(words_.front());
        words_.erase(words_.begin());
        return word;
    }

    // Removes every copy of the word, so a flag that is written twice does no harm.
    bool flag(std::string_view name) { return std::erase(words_, name) > 0; }

    // Takes out the first `name=value` and gives the value. A second one with the same name stays
    // behind and is refused by `expect_end`. The "=" is part of the search, so that "pen" does not
    // find "pen_size=2".
    std::optional<std::string> option(const std::string& name) {
        const auto word =
            std::ranges::find_if(words_, [&](const auto& w) { return w.starts_with(name + '='); });
        if (word == words_.end()) return {};
        // The value has to be copied before the erase, which invalidates `word`.
        std::string value = word->substr(name.size() + 1);
        words_.erase(word);
        return value;
    }

    void expect_end() const {
        if (!words_.empty()) fail(Errc::syntax, "\"{}\" is not known", words_.front());
    }

    std::string content;

private:
    // Cuts one word off the front of `text`. A backquote may stand anywhere in it and is dropped,
    // and blanks between two of them do not end the word: picture=`999 999.99` gives the single
    // word "picture=999 999.99".
    static std::string take_word(std::string_view& text) {
        std::string word;
        bool quoted = false;
        for (; !text.empty() && (quoted || text.front() != ' '); text.remove_prefix(1)) {
            if (text.front() == '`') {
                quoted = !quoted;
            } else {
                word += text.front();
            }
        }
        if (quoted) fail(Errc::syntax, "a backquote is not closed");
        return word;
    }

    std::vector<std::string> words_;
};

// Lays the options of a line over the given style, which is a copy. The flags can only switch
// something on: an item below a bold `style` line is bold as well, and there is no word that leads
// back to left alignment or to no fill.
Style read_style(Line& line, Style style) {
    if (const auto face = line.option("face")) style.font.face = *face;
    if (const auto size = line.option("size")) style.font.size = number<int>(*size);
    style.font.bold |= line.flag("bold");
    style.font.italic |= line.flag("italic");
    style.font.underline |= line.flag("underline");
    if (line.flag("right")) style.alignment = Alignment::right;
    if (line.flag("centre")) style.alignment = Alignment::centre;
    if (const auto color = line.option("color")) style.color = number<int>(*color, 16);
    if (const auto fill = line.option("fill")) style.fill = number<int>(*fill, 16);
    if (const auto pen = line.option("pen")) style.pen = named(pens, *pen);
    if (const auto size = line.option("pen_size")) style.pen_size = number<int>(*size);
    if (const auto rounding = line.option("rounding")) style.rounding = number<int>(*rounding);
    if (const auto fit = line.option("fit")) style.fit = named(fits, *fit);
    return style;
}

Total read_total(Line& line) {
    constexpr std::string_view group = "group";
    Total total;
    if (const auto kind = line.option("total")) total.kind = named(total_kinds, *kind);
    if (const auto reset = line.option("reset")) {
        // "group2" becomes `per_group(2)`. A bare "group" leaves no digits and fails in `number`.
        total.reset = reset->starts_with(group) ? Total::per_group(number<int>(reset->substr(group.size())))
                                                : named(resets, *reset);
    }
    return total;
}

int read_protection(Line& line) {
    int protection = 0;
    for (const std::string& word : text::list_items(line.option("protect").value_or(""))) {
        protection |= named(protections, word);
    }
    return protection;
}

Item read_item(Line& line, Item::Kind kind, const Style& style) {
    Item item{.kind = kind};
    // Braces evaluate their parts from left to right, so the four calls take x, y, width and
    // height in this order. Function arguments would not promise that.
    item.box = {length(line.next()), length(line.next()), length(line.next()), length(line.next())};
    // Only a label holds plain text, in which a backslash and an "n" become a line end. The
    // content of the other kinds is kept unchanged.
    item.content = kind == Item::Kind::label ? text::replace_all(line.content, "\\n", "\r") : line.content;
    item.picture = line.option("picture").value_or("");
    item.print_when = line.option("when").value_or("");
    item.style = read_style(line, style);
    if (line.flag("float")) item.anchor = Item::Anchor::floating;
    // Tested after "float", so "bottom" wins when a line has both.
    if (line.flag("bottom")) item.anchor = Item::Anchor::bottom;
    item.stretch = line.flag("stretch");
    item.total = read_total(line);
    item.protection = read_protection(line);
    return item;
}

// The initializers run in the order written: the height is taken as the first word left, and then
// the flags are picked out wherever they stand.
Band read_band(Line& line, Band::Kind kind) {
    return {.kind = kind,
            .height = length(line.next()),
            .group_key = line.content,
            .new_page = line.flag("new_page"),
            .restart_numbering = line.flag("restart_numbering"),
            .repeat = line.flag("repeat"),
            .protection = read_protection(line)};
}

Variable read_variable(Line& line) {
    const std::string name = line.option("name").value_or("");
    // The name is checked here, before the variable can reach the definition; a missing one is
    // treated like a malformed one.
    if (!text::is_identifier(name)) fail(Errc::syntax, "a variable needs a name");
    return {name, line.content, line.option("initial").value_or("0"), read_total(line)};
}

void read_page(Line& line, Definition& definition) {
    if (line.flag("landscape")) definition.printer.set("ORIENTATION", 1);
    if (const auto paper = line.option("paper")) {
        // "210x297" becomes "210 297", which a second `Line` splits into width and height.
        Line sides(text::replace_all(*paper, "x", " "));
        definition.printer.set_paper({length(sides.next()), length(sides.next())});
    }
    // From here on a missing option sets its default. A second `page` line thus resets these
    // values, while orientation and paper change only when they are named.
    definition.left_margin = length(line.option("left").value_or("0"));
    // "columns=0" is read as one column.
    definition.columns = std::max(1, number<int>(line.option("columns").value_or("1")));
    definition.column_width = length(line.option("column_width").value_or("0"));
    definition.column_gap = length(line.option("gap").value_or("0"));
    definition.across = line.flag("across");
}

void read_line(Line line, Definition& definition, Style& style) {
    const std::string keyword = line.next();
    if (keyword == "page") {
        read_page(line, definition);
    } else if (keyword == "style") {
        // Starts from a plain `Style` and not from the current one, so nothing of an earlier
        // `style` line lives on.
        style = read_style(line, {});
    } else if (keyword == "variable") {
        definition.variables.push_back(read_variable(line));
    } else if (const auto band = find(band_kinds, keyword)) {
        definition.bands.push_back(read_band(line, *band));
    } else {
        // A keyword that is neither a band nor an item ends here with "is not known".
        const Item::Kind kind = named(item_kinds, keyword);
        if (definition.bands.empty()) fail(Errc::syntax, "an item needs a band");
        definition.bands.back().items.push_back(read_item(line, kind, style));
    }
    // Catches misspelt options, which no reader has taken out.
    line.expect_end();
}

}  // namespace

Definition parse_source(std::string_view source) {
    Definition definition{.printer = PrinterSettings("ORIENTATION=0\nPAPERSIZE=9")};
    Style style;
    int line_number = 0;
    for (const std::string& line : text::lines(source)) {
        // Counted before the skip, so that blank and comment lines are included and the number in
        // a message matches the text.
        ++line_number;
        if (text::is_blank(line) || text::trim_view(line).starts_with('#')) continue;
        try {
            read_line(Line(line), definition, style);
        } catch (const Error& error) {
            // Throws again with the same code and puts the line number before the message; the
            // readers themselves know nothing of it.
            fail(error.code(), "Line {}: {}", line_number, error.what());
        }
    }
    return definition;
}

}  // namespace virmo::report
