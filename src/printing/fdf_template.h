#pragma once

#include "platform/db/session.h"

namespace virmo::printing {

/// The FDF text of a form with empty values, and what belongs to it.
struct FdfTemplate {
    static constexpr std::string_view table = "fdf_vzory";
    /// In place of a number of slots: the form takes one page as it stands.
    static constexpr int one_empty_page = -1;

    std::string main;
    std::string page;    ///< one repeated page; empty when the form has none
    std::string record;  ///< one slot on that page
    int page_slots = 0;  ///< on a page; 0 when a row fills the page itself
    std::string print_pdf;
};

/// From the open template table, which is left on the template's row. Nothing when there is no such row, or
/// it lacks the text or the PDF. A language without a PDF of its own gets the Slovak one.
std::optional<FdfTemplate> stored_template(db::Session& session, std::string_view name,
                                           std::string_view language);

/// A template's exceptions to the rules that name its fields.
class FieldMap {
public:
    struct Entry {
        std::string fdf_name;  ///< empty: the name is derived
        std::optional<std::int64_t> table;
        std::optional<bool> prints_zero;
    };

    /// Opens the table unless it is open. Without a name, or when it cannot be opened, the map is empty.
    FieldMap(db::Session& session, std::string_view transtable);

    /// Null for an empty map.
    const db::Cursor* cursor() const { return cursor_; }
    /// For a field or property in lower case, in any data table or in that one. Null when it is not mapped.
    const Entry* find(const std::string& field, std::optional<int> table = {}) const;

private:
    const db::Cursor* cursor_ = nullptr;
    std::map<std::string, std::vector<Entry>> entries_;
};

}  // namespace virmo::printing
