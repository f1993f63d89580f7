#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::controls {

/// Serves a small table that is kept as text in one memo field: a line for each row, ended by CR LF, its
/// values separated by commas and never quoted. The text is the stored form; the cursor is a working copy.
class memoengine : Pinned {
public:
    explicit memoengine(db::Session& session) : session_(session) {}
    /// Closes the cursor.
    ~memoengine();

    std::string cmenozdroj;             ///< the memo field as "alias.field", in that alias's current row
    std::string ccurmenapoli = "pole";  ///< comma list of the cursor's fields
    std::string ccurvelkpoli = "30";    ///< comma list of their widths
    std::string ccurdatapolia;          ///< the fields that are stored; empty for all
    std::string coddelovac;             ///< joins the lines that a write returns; empty becomes a line feed

    std::size_t ncurpocpoli = 1;    ///< how many fields a line fills at most
    std::string ccursor;            ///< alias of the cursor; empty until `init` succeeds
    std::string cretazec;           ///< the text last read or given
    std::size_t npocetriadkov = 0;  ///< number of its lines
    std::string cvyslretazec;       ///< what the last write returned

    /// Makes the empty cursor. False, without one, when there is neither a memo field nor a text.
    bool init(std::optional<std::string> text = {});
    /// Reads the text into the cursor. Values are cut to their fields, and those without a field are dropped.
    void cretaz();
    /// Writes the rows that are not blank into the memo field, if there is one, and gives their lines. A
    /// comma or a line end inside a value, which would split its row when it is read again, is written as ";"
    /// or a blank: the controls refuse such a value where the user types it.
    std::string cursor_to_prem();

    /// Whether a value can be written as it is: it holds no comma and no line end.
    static bool holds(std::string_view value);

private:
    std::pair<db::Cursor&, std::string> memo_field() const;
    void take_memo();
    db::Fields cursor_fields() const;
    /// Nothing for a row whose fields are all blank.
    std::optional<std::string> line_of(const db::Row& row) const;

    db::Session& session_;
};

}  // namespace virmo::controls
