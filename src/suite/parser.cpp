/*
 * Turns the text of a definition file into a Definition. Parser goes line by line: an unindented
 * line begins with a keyword, which keyword() maps to a reading method, and the indented lines
 * below it go to that keyword's body reader. An include runs the same loop over another source and
 * adds to the same definition. Names are looked up as they are met, so fields stand above the tags
 * and rows that use them, and tags above the references. An Error on the way is reported with the
 * file and line reached.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/host/path.h"
#include "suite/definition.h"
#include "suite/number_tags.h"
#include "suite/sources.h"

namespace virmo::suite {
namespace {

constexpr auto npos = std::string_view::npos;

/// What stands before and after the first separator, both trimmed. Without one, all stands before it.
std::pair<std::string_view, std::string_view> cut(std::string_view line, std::string_view separator) {
    const std::size_t at = line.find(separator);
    if (at == npos) return {text::trim_view(line), {}};
    return {text::trim_view(line.substr(0, at)), text::trim_view(line.substr(at + separator.size()))};
}

/// "export dokpocnul=6 dokprem=doklad": a logical, a number and a text.
db::Values facts_of(std::string_view line) {
    db::Values facts;
    // Facts are split at blanks, so a value cannot contain one.
    for (const std::string& fact : text::list_items(line, " ")) {
        const auto [name, value] = cut(fact, "=");
        const std::optional<Decimal> number = Decimal::parse(value);
        // The order of the tests sets the type: export has no value and becomes true, 6 parses as
        // a number, and doklad is left as text.
        facts.set(name, value.empty() ? Value(true) : number ? Value(*number) : Value(value));
    }
    return facts;
}

// Splits a row at "|". A plain cell is trimmed, while a backquoted one keeps its blanks and may
// contain "|": a||` b ` gives "a", "" and " b ". A "|" at the very end adds no cell. The cells are
// views into the line, which must outlive them.
std::vector<std::string_view> cells_of(std::string_view line) {
    std::vector<std::string_view> cells;
    while (!line.empty()) {
        if (line.starts_with('`')) {
            const std::size_t end = line.find('`', 1);
            if (end == npos) fail(Errc::syntax, "a backquote is not closed");
            const auto [stray, rest] = cut(line.substr(end + 1), "|");
            if (!stray.empty()) fail(Errc::syntax, "\"{}\" follows a backquoted cell", stray);
            cells.push_back(line.substr(1, end - 1));
            line = rest;
        } else {
            const auto [cell, rest] = cut(line, "|");
            cells.push_back(cell);
            line = rest;
        }
    }
    return cells;
}

/// Nothing when the field cannot hold it whole.
std::optional<Value> value_of(std::string_view cell, const db::Field& field) {
    switch (field.value_type()) {
        case Type::text: {
            // A row stands on one line, so ¶ marks a line break inside a text. The width is
            // checked after the replacement, where each break counts as two characters; a memo has
            // no such limit.
            std::string content = text::replace_all(cell, "¶", "\r\n");
            if (field.in_memo_file() || std::cmp_less_equal(text::length(content), field.width))
                return content;
            return {};
        }
        case Type::number: return Decimal::parse(cell);
        // 2024-01-31 is read as 20240131.
        case Type::date: return Date::from_digits(text::replace_all(cell, "-", ""));
        case Type::logical:
            if (cell == "T" || cell == "F") return cell == "T";
            return {};
        default: return {};
    }
}

/// Reads the lines of a file, and of those that it includes, into one definition.
class Parser {
public:
    explicit Parser(Sources parts) : parts_(parts) {}

    Definition parse(const Source& source) {
        try {
            table_.name = text::lower(host::path::stem(source.file));
            read(source);
            check_whole();
        } catch (const Error& error) {
            // place_ still names the failing line, even inside an included part, because
            // read_include puts it back only after success. For check_whole it is the last line
            // read.
            fail(Errc::syntax, "{}:{}: {}", place_.file, place_.line, error.what());
        }
        // Moves the result out, so a Parser serves for one definition; parse_definition makes a
        // new one each time.
        return std::move(table_);
    }

private:
    using Reader = void (Parser::*)(std::string_view);

    struct Keyword {
        std::string_view word;
        Reader read_argument;
        /// Of each indented line under it.
        Reader read_body = nullptr;
    };

    struct Place {
        std::string_view file;
        int line = 0;
    };

    // A new keyword needs an entry here and a larger array size. One without a body reader rejects
    // indented lines, and read_nothing rejects an argument where a keyword takes none.
    static const Keyword& keyword(std::string_view word) {
        static constexpr std::array<Keyword, 15> keywords{{
            {"about", &Parser::read_about},
            {"database", &Parser::read_database},
            {"free", &Parser::read_free},
            {"kind", &Parser::read_kind},
            {"fields", &Parser::read_nothing, &Parser::read_field},
            {"include", &Parser::read_include},
            {"primary", &Parser::read_primary},
            {"tags", &Parser::read_tags},
            {"numbers", &Parser::read_numbers},
            {"refers", &Parser::read_reference},
            {"parent", &Parser::read_parent},
            {"view", &Parser::read_nothing, &Parser::read_view},
            {"backup", &Parser::read_backup},
            {"catalogue", &Parser::read_catalogue},
            {"rows", &Parser::read_columns, &Parser::read_row},
        }};
        const auto found = std::ranges::find(keywords, word, &Keyword::word);
        if (found == keywords.end()) fail(Errc::syntax, "unknown keyword \"{}\"", word);
        return *found;
    }

    void read(const Source& source) {
        // Local to each call, so an included part cannot continue the body of a keyword in the
        // file that includes it.
        Reader read_body = nullptr;
        place_ = {source.file, 0};
        for (const std::string& line : text::lines(source.text)) {
            // Counted before blank lines and comments are skipped, so that errors give the true
            // line. Neither of those ends a body.
            ++place_.line;
            const std::string_view content = text::trim_view(line);
            if (content.empty() || content.starts_with('#')) continue;

            // Only a leading blank makes a line part of a body; a tab does not.
            if (line.starts_with(' ')) {
                if (read_body == nullptr) fail(Errc::syntax, "the keyword above takes no indented lines");
                (this->*read_body)(content);
            } else {
                const auto [word, argument] = cut(content, " ");
                const Keyword& known = keyword(word);
                (this->*known.read_argument)(argument);
                read_body = known.read_body;
            }
        }
    }

    void check_whole() const {
        if (table_.about.empty()) fail(Errc::syntax, "\"about\" is missing");
        // Fails for both and for neither: with no fields and no view the comparison is true
        // against false, with both it is false against true.
        if (table_.fields.empty() != table_.is_view()) fail(Errc::syntax, "expected either fields or a view");
    }

    const db::Field& field(std::string_view name) const {
        const auto found = std::ranges::find(table_.fields, name, &db::Field::name);
        if (found == table_.fields.end()) fail(Errc::syntax, "no field \"{}\" is defined above", name);
        return *found;
    }

    void add_tag(std::string_view name, std::string_view expression, db::TagKind kind) {
        db::Tag& tag = table_.tags.emplace_back();
        tag.name = name;
        // Without an expression the tag is on the field of its own name, which must then exist. A
        // given expression is taken as it stands.
        tag.expression = expression.empty() ? field(name).name : expression;
        tag.kind = kind;
    }

    void read_nothing(std::string_view argument) {
        if (!argument.empty()) fail(Errc::syntax, "unexpected \"{}\"", argument);
    }
    void read_about(std::string_view about) { table_.about = about; }
    void read_database(std::string_view name) { table_.database = name; }
    void read_backup(std::string_view facts) { table_.backup = facts_of(facts); }
    void read_catalogue(std::string_view facts) { table_.catalogue = facts_of(facts); }
    void read_primary(std::string_view name) { add_tag(name, {}, db::TagKind::primary); }

    void read_free(std::string_view argument) {
        read_nothing(argument);
        table_.free = true;
    }

    void read_kind(std::string_view letter) {
        if (letter != "P" && letter != "J") fail(Errc::syntax, "the kind is P or J, not \"{}\"", letter);
        table_.kind = bookkeeping_of(letter);
    }

    void read_include(std::string_view name) {
        const Source* part = find_source(parts_, fmt::format("{}.part", name));
        if (part == nullptr) fail(Errc::syntax, "there is no {}.part", name);
        // read sets place_ to the part's lines, so it is put back for later errors in the
        // including file.
        const Place here = place_;
        read(*part);
        place_ = here;
    }

    void read_field(std::string_view line) {
        // The comment is cut off first, so a caption cannot contain "#". The text up to the first
        // quote is then the declaration, and the caption runs from there to the next quote.
        const auto [declaration, quoted] = cut(cut(line, "#").first, "\"");
        // One declaration may give several fields, which then share the caption.
        for (db::Field& field : db::parse_fields(declaration)) {
            field.name = text::lower(field.name);
            if (!quoted.empty()) table_.captions.set(field.name, cut(quoted, "\"").first);
            table_.fields.push_back(std::move(field));
        }
    }

    void read_tags(std::string_view list) {
        for (const std::string& item : text::list_items(list)) {
            const auto [name, expression] = cut(item, "=");
            // Cuts at the first "=", so the expression may contain others.
            add_tag(name, expression, db::TagKind::regular);
        }
    }

    // Gives each field a plain tag, unless one of that name exists, and the two tags for the
    // numbering. The fields must stand above, or typobratu would go unnoticed and be left out of
    // the keys.
    void read_numbers(std::string_view list) {
        const bool has_types = std::ranges::count(table_.fields, "typobratu", &db::Field::name) > 0;
        for (const std::string& name : text::list_items(list)) {
            if (std::ranges::count(table_.tags, name, &db::Tag::name) == 0)
                add_tag(name, {}, db::TagKind::regular);
            // Cut to ten characters: cislodokladu gives n_cislodok. Numbered fields must therefore
            // differ within their first eight characters to get separate tags.
            add_tag(text::left("n_" + name, 10), number_key(name, has_types), db::TagKind::regular);
            add_tag(text::left("e_" + name, 10), ending_key(name, has_types), db::TagKind::regular);
        }
    }

    void read_reference(std::string_view argument) {
        const auto [table, name] = cut(argument, " by ");
        // A field alone is not enough; it needs a tag of its name. An argument without " by "
        // leaves the name empty and is caught here too.
        if (std::ranges::find(table_.tags, name, &db::Tag::name) == table_.tags.end()) {
            fail(Errc::syntax, "expected TABLE by FIELD, with a tag on the field above");
        }
        table_.references.push_back({std::string(table), std::string(name)});
    }

    void read_parent(std::string_view argument) {
        read_reference(argument);
        // read_reference has either added an entry or thrown, so the last one is the parent. It
        // thus counts among the references as well.
        table_.parent = table_.references.back();
    }

    void read_view(std::string_view line) {
        // The blank keeps the last word of one line apart from the first of the next.
        if (table_.is_view()) table_.view += ' ';
        table_.view += line;
    }

    void read_columns(std::string_view names) {
        // Without names the columns are the fields defined so far, in their order. This is a copy,
        // so a field added later is not among them.
        columns_ = names.empty() ? table_.fields : db::Fields();
        for (const std::string_view name : cells_of(names)) columns_.push_back(field(name));
    }

    void read_row(std::string_view line) {
        const std::vector<std::string_view> cells = cells_of(line);
        // Fewer cells are accepted; the remaining fields are simply not set.
        if (cells.size() > columns_.size()) fail(Errc::syntax, "more cells than fields");

        db::Values& row = table_.rows.emplace_back();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // An empty cell, even in backquotes, leaves its field out of the row.
            if (cells[i].empty()) continue;
            std::optional<Value> value = value_of(cells[i], columns_[i]);
            if (!value) fail(Errc::syntax, "\"{}\" does not fit {}", cells[i], columns_[i].name);
            row.set(columns_[i].name, std::move(*value));
        }
    }

    Sources parts_;
    Place place_;
    Definition table_;
    /// Of the rows being read.
    db::Fields columns_;
};

}  // namespace

// Gives null when no file has that name. The pointer leads into the caller's sources, which must
// outlive it.
const Source* find_source(Sources sources, std::string_view file) {
    const auto found = std::ranges::find_if(
        sources, [file](const Source& source) { return text::equal_ignoring_case(source.file, file); });
    return found == sources.end() ? nullptr : &*found;
}

Definition parse_definition(const Source& source, Sources parts) {
    return Parser(parts).parse(source);
}

}  // namespace virmo::suite
