/*
 * Builds `datalist`, the cursor that tells a backup, export or restore which tables to handle,
 * from the template `datazal`. Selection turns the engine's settings into the columns of the list
 * and a test for each template row, and vytvorzoznamdbf copies the rows that pass. The settings
 * are consulted while the list is being built, so they must be in place before the call, and a
 * change afterwards needs a new list.
 */
#include "backup/zalohy.h"
#include "frame/server_road.h"
#include "frame/startapp.h"

namespace virmo::backup {
namespace {

/// Which rows of the template a run takes.
class Selection {
public:
    explicit Selection(const zalohy& engine)
        : engine_(engine),
          letter_(text::trim(engine.ctypapl)),
          other_kind_(engine.runtime().variables.text("druc") == "J" ? "P" : "J") {
        // "E" becomes the empty letter and so chooses by the general rules instead of by class,
        // while "P" looks for the tables of class "V".
        if (letter_ == "E") letter_.clear();
        if (letter_ == "P") letter_ = "V";
    }

    /// The columns of the list, in which `calias` follows `alias`.
    db::Fields columns(const db::Schema& source) const {
        // `alias` is taken twice so that `calias` has the same type and width; vytvorzoznamdbf
        // then fills both with the same name.
        db::Fields fields{source["alias"], source["alias"]};
        fields.back().name = "calias";
        for (const char* name : {"export", "aktual", "nadralias", "nkluc", "ciselnik", "kluc", "primkey"})
            fields.push_back(source[name]);
        if (applies_conditions()) fields.push_back(source["podm"]);
        fields.push_back(source["lpicture"]);
        // The template may lack this column, so it is looked for first.
        if (source.find("neobnov")) fields.push_back(source["neobnov"]);
        if (takes_everything()) fields.push_back(source["trieda"]);
        return fields;
    }

    bool takes(const db::Row& row) const {
        // Only rows of the opposite kind drop out here; a row with a blank `druct` serves both
        // kinds.
        return row.trimmed("druct") != other_kind_ && is_in_scope(row) &&
               (engine_.lobrazky || !row.flag("lpicture")) && meets_its_condition(row);
    }

private:
    // Without a letter a backup takes everything, but a restore with lciselnik set takes code
    // lists only.
    bool takes_everything() const { return letter_.empty() && (engine_.lzaloha || !engine_.lciselnik); }
    bool applies_conditions() const { return !(takes_everything() && engine_.luzivatelia); }

    bool is_in_scope(const db::Row& row) const {
        const std::string classes = row.text("trieda");
        if (takes_everything())
            return (engine_.luzivatelia || !text::contains(classes, "K")) && !is_payroll_kept_apart(row);
        if (letter_.empty()) return row.flag("ciselnik");
        if (!text::contains(classes, letter_)) return false;
        // With a letter, a backup takes the whole class, or in an export just the rows flagged for
        // it. A restore leaves code lists out unless lciselnik asks for them.
        if (engine_.lzaloha) return !engine_.lexport || row.flag("export");
        return engine_.lciselnik || !row.flag("ciselnik");
    }

    /// A company on SQL Server may keep its payroll outside its database, and then backs it up apart. A
    /// payroll table that the database does hold is part of its books like any other.
    bool is_payroll_kept_apart(const db::Row& row) const {
        runtime::Runtime& runtime = engine_.runtime();
        if (!row.text("trieda").starts_with('M') || !frame::oapp_or_defaults(runtime).lsql) return false;
        const bool is_connected = frame::company_connection(runtime) > 0;
        // Without a connection it cannot be asked whether the database holds the table, so the
        // table counts as kept apart.
        return !is_connected || frame::server_with(runtime, row.trimmed("alias")) == nullptr;
    }

    bool meets_its_condition(const db::Row& row) const {
        const std::string condition = row.trimmed("podm");
        // Only a plain false keeps a table out; a condition that gives null lets it in. Where
        // conditions do not apply, the expression is not even evaluated.
        return !applies_conditions() || condition.empty() ||
               engine_.runtime().session().evaluate(condition) != Value(false);
    }

    const zalohy& engine_;
    std::string letter_;
    std::string other_kind_;
};

}  // namespace

void zalohy::vytvorzoznamdbf() {
    db::Session& session = runtime_.session();
    // The old list goes first, so if the template cannot be opened there is no list at all, rather
    // than one made for other settings.
    session.close("datalist");
    const db::Cursor* source = frame::opendbf(runtime_, "datazal", {.from_template = true});
    if (source == nullptr) return;
    const Finally close_template([&] { session.close("datazal"); });

    const Selection selection(*this);
    std::unique_ptr<db::Cursor> list = session.make_cursor(selection.columns(source->schema()));
    for (const db::Row& row : source->collect(db::without_deleted())) {
        if (selection.takes(row)) list->append_from(row, {{"calias", row.value("alias")}});
    }
    list->top();
    session.adopt("datalist", std::move(list));
}

}  // namespace virmo::backup
