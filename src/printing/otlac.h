#pragma once

#include "platform/report/definition.h"
#include "platform/runtime/runtime.h"
#include "printing/print_room.h"
#include "printing/report_properties.h"

namespace virmo::report {
class Output;
}

namespace virmo::printing {

/// The report service: finds a report, prepares its data, and prints, previews, exports or customises it.
///
/// A host sets the properties and calls one operation. What the user can mend ends in a message and a false
/// `lciok`; anything else is an `Error`, after which the date format, the work area and the temporary folder
/// are as they are after a success. Without a name, an operation takes the report list's current row.
class otlac : public ReportProperties, Pinned {
public:
    using Name = std::optional<std::string>;

    /// `holder` is the form whose member the service is: it may have the properties `creport` and `calias`,
    /// and the data methods that the list names. The current data session must outlive the service.
    explicit otlac(runtime::Runtime& runtime, Object* holder = nullptr);
    ~otlac();

    // Finding the report.

    /// Activates a report and, unless `lenmeno` asks for its name only, prepares it; the outcome is in
    /// `lciok`. False when no report is active.
    bool aktivujreport(const Name& mreport = {}, bool lenmeno = false);
    /// Finds the definition that will run; with `lenkomplet`, without consulting the list.
    void overreport(bool lenkomplet = false);
    /// Looks for that file among this machine's copies and the modified ones.
    void overmodif(std::string_view ktoryreport);
    /// Opens that table as the report list; without one, the open list stays or the program's own is opened.
    /// Null when none is open afterwards.
    db::Cursor* open_list(std::string_view table);
    /// The column of the list that names the variant `ncisloreportu`.
    std::string name_column() const;
    /// The path of the active report's modified copy, which need not exist. Empty for a name that would lead
    /// out of the folder.
    std::string modified_copy() const;

    // Its data.

    /// Builds the data by the recipe of the list's current row; the outcome is in `lciok` and `ldataok`.
    void pripravdata();
    /// Makes the object `rvar` of the current row's report variables.
    void vytvorobjektprem();
    /// Runs the current row's stored script.
    void runprikaz();

    // Output.

    /// Prints.
    void tlac(const Name& mreport = {});
    /// Shows a preview, and returns when it is closed.
    void tlpreview(const Name& mreport = {});
    /// Prints the prepared report in text mode.
    void tlacasciidos();
    /// Hands the prepared report to the export form, with the file and the mail address.
    void tlexport(const Name& mreport = {}, const std::string& csubor = {}, const std::string& cmail = {});
    /// Hands the data cursor to the spreadsheet export form.
    void exportexcel();
    /// Opens a read-only browse of the data, and does not wait for it.
    void prehlad();
    /// Leaves the data selected for a chart.
    void graf();
    /// What precedes every print, preview and export: activation, and the region's date format.
    void print_before(const Name& lcmreport = {});
    /// What follows them: the data cursor and the temporary copy go; the date format and the work area
    /// return.
    void print_after();
    /// For the host's error handling: makes the next print show the dialog, unless the spooler was at fault.
    void chybaprint(const Error& error);

    // Customising.

    /// Edits the report in the designer and keeps the result as its modified copy. With `cimodif` editing
    /// starts from that copy; `lenorig` edits the installed definition itself.
    void modirepo(bool cimodif, bool lenorig = false);
    /// After a question, moves the modified copy to the trash.
    void modizrus();

    // Adjusting the definition `cskreport`. It is open under the alias `oreport` meanwhile.

    /// Reads the unshifted left position and both shifts.
    void hposzistiorig();
    /// Applies the horizontal shift.
    void hposuprav();
    /// Goes back to the unshifted left position.
    void hposreset();
    /// Applies the vertical shift to the fields.
    void vposuprav();

    // These four do nothing to a definition that is in use elsewhere.

    /// Stores the current printer's settings over those that it has.
    void printerzapdefa();
    /// Makes its printer settings the current ones.
    void printerzapvyb();
    /// Replaces its printer settings with the current ones, in its own orientation.
    void upravfrx();
    /// The same for the temporary copy, whose labels are translated too.
    void upravfrxtmp();

    /// Turns the labels into calls of the translation function `ln`.
    void frxln();
    /// Undoes `frxln`.
    void frxunln();
    /// Translates the labels of the definition that the caller has open as `oreport`, closes it, and selects
    /// the alias `probl`.
    void frxtranslate(std::string_view probl);

private:
    db::Session& session() const { return runtime_.session(); }
    db::Cursor* list() const { return session().find(reports); }
    bool is_foreign_language() const;
    bool needs_translation() const { return is_foreign_language() && lpreklad; }
    /// Copies a text property of the active form, when it has one of that name.
    void take_from_form(std::string_view name, std::string& property) const;
    void take_name_from_list();

    // report_lookup.cpp
    bool position_list(db::Cursor& list);
    void use_own_report();
    std::optional<std::string> find_language_version();
    std::optional<std::string> find_base_version();
    std::optional<std::string> find_installed(const std::string& name, std::string_view extension);
    void use_definition(const std::optional<std::string>& found, std::string_view extension);
    void make_temporary_copy(const std::string& source, std::string_view extension);
    void remove_temporary_copy();
    std::string modified_folder() const;
    host::Message missing_report(const std::string& file) const;

    // report_data.cpp
    void take_clauses();
    void use_own_data();
    bool run_recipe(const db::Row& entry);
    bool query_source(const db::Row& entry);
    bool run_stored_query(const db::Row& entry);
    void run_data_routine(const db::Row& entry, const std::vector<Value>& program_arguments);
    const Routine& data_method(const std::string& path) const;
    db::Cursor* open_source(const std::string& alias);
    void select_rows_of(const db::Cursor& source);
    void repeat_labels(const db::Cursor& labels);
    void list_data_cursor();
    void accept_data_cursor();
    /// The data cursor when it is open, else the current work area; selected.
    db::Cursor& printed_rows() const;
    std::string condition() const;

    // report_output.cpp
    void with_report(const Name& mreport, const std::function<void()>& step);
    void decide_printer();
    void print_prepared();
    std::unique_ptr<report::Output> start_job(report::PrinterSettings settings, bool ask);
    void preview_with_listener();
    std::optional<ReportWindows::Area> preview_area() const;
    void preview_plainly();
    void open_form_on_rows(std::string_view form, const std::vector<Value>& arguments);
    bool prepare_for(const std::string& failure, const std::string& caption);

    // report_customising.cpp
    std::string report_file() const;
    void edit_copy(const std::string& source);

    runtime::Runtime& runtime_;
    Object* holder_;
    db::Session& own_session_;
};

}  // namespace virmo::printing
