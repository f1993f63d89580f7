// A document's lines on their way between the journal and the cursor that the form edits.
//
// A line that was loaded carries the key of its row. Any other line keeps key 0 for good, so that it is still
// a new line after a refused save, or when the form goes on to another document with it.

#include <algorithm>

#include "accounting/data.h"
#include "accounting/document_tables.h"
#include "frame/startapp.h"

namespace virmo::accounting {
namespace {

bool is_new(const db::Row& line) {
    return line.integer("primkey") == 0 && !line.deleted();
}

/// A row that a colleague has deleted in the meantime stays so.
void write_loaded_line(db::Cursor& journal, const db::Row& line) {
    const Value key = line.value("primkey");
    if (!journal.find(db::where("primkey", key) && db::whole_table() && db::without_deleted())) return;
    line.deleted() ? journal.erase() : journal.set_from(line);
}

void remove_row(db::Cursor& journal, db::RecordNumber record) {
    journal.go(record);
    record < 0 ? journal.revert_row() : journal.erase();
}

}  // namespace

void data::vytvorxden() {
    if (session().find(named(xdennik)) == nullptr) {
        const frame::AppProperties& app = frame::oapp_or_defaults(runtime_);
        db::Fields fields = fields_up_to("pdennik", "nazov_it");
        for (const char* account : {"ucet", "suv_ucet"}) set_width(fields, account, std::max(app.npmucet, 6));
        set_width(fields, "stredisko", app.npmstrd);
        session().create_cursor(xdennik, fields);
        written_lines_ = {};
    }
    session().select(xdennik);
}

void data::vytvordenndokl(std::optional<std::string> cpdoklad) {
    vytvorxden();
    db::Cursor& lines = session()[xdennik];
    lines.revert();
    lines.clear();
    written_lines_ = {};

    caktpdoklad = cpdoklad ? *cpdoklad : session()["doklady"].text("pdoklad");
    lines.append_all(open_for_document(runtime_, "pdennik", caktpdoklad), of_document(caktpdoklad));
    // An old row without a key is loaded as a new line, which must take its place.
    written_lines_.keys = {0};
    session().select(xdennik).top();
}

void data::ulozpdennik() {
    const db::Cursor* cursor = session().find(xdennik);
    db::Cursor* journal = session().find(pdennik);
    if (cursor == nullptr || journal == nullptr) return;

    caktpdoklad = session()[pdoklady].text("pdoklad");
    journal->set_buffering(db::Buffering::optimistic_table);
    const std::vector<db::Row> lines = cursor->collect(db::whole_table() && db::with_deleted());

    const std::int64_t added = std::ranges::count_if(lines, is_new);
    std::int64_t next_key = added > 0 ? first_of_new_keys(*journal, added) : 0;
    add_to_set(text::trim(pdennik));

    // New lines first take over the rows that they replace, so that saving again leaves no deleted rows.
    const std::vector<db::RecordNumber> replaced = replaced_rows(*journal, lines);
    const std::size_t reused = std::min<std::size_t>(replaced.size(), added);
    for (const db::RecordNumber record : std::span(replaced).subspan(reused)) remove_row(*journal, record);

    std::size_t taken = 0;
    for (const db::Row& line : lines) {
        if (line.integer("primkey") != 0) write_loaded_line(*journal, line);
        if (!is_new(line)) continue;

        taken < reused ? journal->go(replaced[taken++]) : journal->append();
        const std::int64_t key = journal->integer("primkey") != 0 ? journal->integer("primkey") : next_key++;
        journal->set_from(line, {{"pdoklad", caktpdoklad}, {"primkey", key}});
        written_lines_.keys.insert(key);
    }
}

/// The document's rows that the lines without a key stand for.
std::vector<db::RecordNumber> data::replaced_rows(const db::Cursor& journal,
                                                  const std::vector<db::Row>& lines) const {
    std::set<std::int64_t> loaded;
    for (const db::Row& line : lines) loaded.insert(line.integer("primkey"));
    loaded.erase(0);

    const bool rebuilt =
        !text::is_blank(caktpdoklad) && written_lines_.rebuilt_for == text::trim_right(caktpdoklad);
    const auto is_replaced = [&](const db::Row& row) {
        const std::int64_t key = row.integer("primkey");
        return !loaded.contains(key) && (rebuilt || written_lines_.keys.contains(key));
    };
    return journal.numbers(of_document(caktpdoklad) && db::where(is_replaced));
}

}  // namespace virmo::accounting
