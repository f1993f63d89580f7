/*
 * Moves rows between comma-separated text and a working cursor. `init` has to succeed first, as it
 * creates the cursor that `cretaz` fills and `cursor_to_prem` reads back. Both directions find the
 * memo through `cmenozdroj` in the alias's current row, so that alias must stand on the same row
 * when the text is written.
 */
#include "controls/memoengine.h"

#include "platform/host/unique_name.h"

namespace virmo::controls {

memoengine::~memoengine() {
    // No error may leave a destructor, not even when closing fails because `init` never made a
    // cursor.
    attempt([this] { session_.close(ccursor); });
}

bool memoengine::init(std::optional<std::string> text) {
    // A given text lasts until `cretaz` only if `cmenozdroj` is blank; otherwise the memo is read
    // again over it.
    if (text) {
        cretazec = *std::move(text);
    } else {
        take_memo();
    }
    if (text::is_blank(cretazec) && text::is_blank(cmenozdroj)) return false;

    if (ccursor.empty()) ccursor = host::unique_name();
    if (text::is_blank(ccurdatapolia)) ccurdatapolia = ccurmenapoli;
    ncurpocpoli = text::split(ccurdatapolia, ",").size();
    session_.create_cursor(ccursor, cursor_fields()).set_buffering(db::Buffering::optimistic_row);
    return true;
}

db::Fields memoengine::cursor_fields() const {
    const auto names = text::list_items(ccurmenapoli);
    const auto widths = text::list_items(ccurvelkpoli);
    // Spare widths are ignored, but a missing one is an error.
    if (widths.size() < names.size()) {
        fail(Errc::invalid_argument, "The widths '{}' do not cover the fields '{}'", ccurvelkpoli,
             ccurmenapoli);
    }
    db::Fields fields;
    for (std::size_t i = 0; i < names.size(); ++i) {
        fields.push_back(
            {.name = names[i], .width = static_cast<int>(Decimal::leading(widths[i]).to_integer())});
    }
    return fields;
}

std::pair<db::Cursor&, std::string> memoengine::memo_field() const {
    const auto names = text::list_items(cmenozdroj, ".");
    if (names.size() != 2) fail(Errc::syntax, "'{}' is not an alias and a field", cmenozdroj);
    return {session_[names[0]], names[1]};
}

void memoengine::take_memo() {
    if (text::is_blank(cmenozdroj)) return;
    const auto [table, field] = memo_field();
    cretazec = table.text(field);
}

void memoengine::cretaz() {
    take_memo();
    if (coddelovac.empty()) coddelovac = "\n";

    db::Cursor& cursor = session_[ccursor];
    // The cursor buffers its row, so an unfinished edit is dropped before the rows are cleared.
    cursor.revert();
    cursor.clear();

    const auto lines = text::split(cretazec, "\n");
    // Blank lines are counted here although they give no row, and an empty text counts as 1.
    npocetriadkov = std::max<std::size_t>(lines.size(), 1);
    for (std::string_view line : lines) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (text::is_blank(line)) continue;
        const auto pieces = text::split(line, ",");
        std::vector<Value> values(pieces.begin(), pieces.end());
        // The smallest count wins: 4 pieces, 2 stored fields and 3 cursor fields give 2 values.
        values.resize(std::min({values.size(), ncurpocpoli, cursor.schema().size()}));
        cursor.append_values(values);
    }
    cursor.top();
}

namespace {

/// A value that keeps to its own place in its line.
std::string one_value(std::string value) {
    for (char& c : value) {
        if (c == ',') c = ';';
        // Each character is replaced singly, so a CR LF pair becomes two blanks and the length
        // stays the same.
        if (c == '\r' || c == '\n') c = ' ';
    }
    return value;
}

}  // namespace

bool memoengine::holds(std::string_view value) {
    return value.find_first_of(",\r\n") == std::string_view::npos;
}

std::optional<std::string> memoengine::line_of(const db::Row& row) const {
    std::vector<std::string> values;
    bool blank = true;
    for (const db::Field& field : row.schema().fields()) {
        std::string value = one_value(row.trimmed(field.name));
        // Fields that are not stored count here too, so a row filled only in one of those is not
        // blank.
        blank = blank && value.empty();
        if (values.empty() || text::contains_ignoring_case(ccurdatapolia, field.name)) {
            values.push_back(std::move(value));
        }
    }
    if (blank) return {};
    return text::join(values, ",");
}

std::string memoengine::cursor_to_prem() {
    std::vector<std::string> lines;
    std::string memo;
    for (const db::Row& row : session_[ccursor].collect()) {
        if (auto line = line_of(row)) {
            // The memo ends every line, while the returned text only joins them: with ";" two rows
            // give "a,1;b,2". With no rows left, the memo field is emptied.
            memo += *line + "\r\n";
            lines.push_back(*std::move(line));
        }
    }
    if (!text::is_blank(cmenozdroj)) {
        const auto [table, field] = memo_field();
        table.set(field, memo);
    }
    return cvyslretazec = text::join(lines, coddelovac);
}

}  // namespace virmo::controls
