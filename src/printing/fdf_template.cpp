/*
 * Reads a form's template and the table of its field names. stored_template finds the template's
 * row and takes the texts and the PDF from it; FieldMap loads its whole table once and then
 * answers from memory.
 */
#include "printing/fdf_template.h"

namespace virmo::printing {
namespace {

/// A package may keep its files in memo fields or in binary ones.
std::string bytes_in(const db::Row& row, std::string_view field) {
    const Value value = row.value(field);
    if (value.is_null() || value.is_empty()) return {};
    // Text from a memo is encoded in the table's own code page to get back the stored bytes.
    // text_in can then decode them as Windows text, whatever page the table declares.
    return value.is_text() ? row.schema().code_page().encode(value.text()) : value.bytes().data;
}

std::string text_in(const db::Row& row, std::string_view field) {
    return CodePage::windows().decode(bytes_in(row, field));
}

std::string print_pdf_in(const db::Row& row, std::string_view language) {
    std::string translated;
    if (language == "EN") translated = bytes_in(row, "pdffile_en");
    if (language == "DE") translated = bytes_in(row, "pdffile_de");
    return translated.empty() ? bytes_in(row, "pdffile") : translated;
}

}  // namespace

std::optional<FdfTemplate> stored_template(db::Session& session, std::string_view name,
                                           std::string_view language) {
    db::Cursor* templates = session.find(FdfTemplate::table);
    if (templates == nullptr) return {};
    const auto is_wanted = [&](const db::Row& row) { return row.trimmed("vzor") == text::trim_view(name); };
    // The current row is tried first, so a repeated request for the same template needs no search.
    if (!is_wanted(*templates) && !templates->find(db::where(is_wanted))) return {};

    FdfTemplate found{.main = text_in(*templates, "fdffile"),
                      .page = text_in(*templates, "fdfkidpage"),
                      .record = text_in(*templates, "fdfsubkid"),
                      .page_slots = static_cast<int>(templates->integer("nsubkids")),
                      .print_pdf = print_pdf_in(*templates, language)};
    if (found.main.empty() || found.print_pdf.empty()) return {};
    return found;
}

FieldMap::FieldMap(db::Session& session, std::string_view transtable) {
    if (text::is_blank(transtable)) return;
    if (!attempt([&] { cursor_ = &session.use(text::trim_view(transtable)); })) return;

    for (const db::Row& row : cursor_->collect()) {
        Entry entry{.fdf_name = row.trimmed("objfdf")};
        // A table may lack these two columns. Their values then stay unset, and the entry holds
        // for every data table.
        if (row.has("table", Type::text)) entry.table = Decimal::leading(row.text("table")).to_integer();
        if (row.has("tlacnulu", Type::logical)) entry.prints_zero = row.flag("tlacnulu");
        entries_[row.trimmed("pole")].push_back(std::move(entry));
    }
}

// Rows for one field are tried in the order they were read, and the first that fits wins. An entry
// for table 2 is passed over when table 1 is asked for, but fits when no table is given. The
// pointer is valid as long as the map lives.
const FieldMap::Entry* FieldMap::find(const std::string& field, std::optional<int> table) const {
    const auto rows = entries_.find(field);
    if (rows == entries_.end()) return nullptr;
    for (const Entry& entry : rows->second) {
        if (!table || !entry.table || entry.table == table) return &entry;
    }
    return nullptr;
}

}  // namespace virmo::printing
