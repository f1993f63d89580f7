/*
 * Fills the payroll tax forms from work tables and writes them as form data files.
 * `run_payroll_writer` matches a template's name to a program and runs it through the runtime,
 * where `register_payroll_writers` has defined the writers below unless a program of that name
 * existed already. A writer collects its rows, walks the field lists with a `PayrollForm` and ends
 * with `finish`, which is given the name of the print form. Groups must be closed in the reverse
 * order of opening, and fields go out in the order in which they are added.
 */
#include "printing/payroll_writers.h"

#include "frame/helpers.h"
#include "frame/opendbf.h"
#include "frame/startapp.h"
#include "printing/fdf_file.h"
#include "printing/payroll_fields.h"

namespace virmo::printing {
namespace {

using payroll::Rule;
using payroll::When;
using Layout = FdfDocument::Layout;

constexpr int slots_on_page = 2;
// Rows beyond the fiftieth are not written, and the field `pocet` gives the reduced count.
constexpr std::size_t most_confirmations = 50;
// Named because the template table and the extra argument in `run_payroll_writer` must agree on
// it.
constexpr std::string_view confirmation_2017 = "PotvrdenieV2Pv17_P50-c";

/// What a template's name holds, and its writer. The first that fits counts.
constexpr std::pair<std::string_view, std::string_view> writers_by_template[] = {
    {"Hlasenie21-3-c", "m_fdf_rhlas21_3"},
    {"Hlasenie21-4-c", "m_fdf_rhlas21_4"},
    {"Hlasenie19-3-c", "m_fdf_rhlas18_3"},
    {"Hlasenie19-4-c", "m_fdf_rhlas18_4"},
    {"PotvrdenieV2Pv18_P50-c", "m_fdf_rzapl18_50"},
    {confirmation_2017, "m_fdf_rzapl18_50"},
    {"VyhlasenieV2Pv17_1-c", "m_fdf_rvyhl17"},
    {"VyhlasenieV2Pv18_1-c", "m_fdf_rvyhl18"},
    {"VyhlasenieV2Pv21_1-c", "m_fdf_rvyhl21"},
    {"Hlasenie18-4-c", "m_fdf_rhlas18_4"},
    {"Hlasenie18-3-c", "m_fdf_rhlas18_3"},
    {"Hlasenie14-4-c", "m_fdf_rhlas14_4"},
    {"Hlasenie14-3-c", "m_fdf_rhlas14_3"},
    {"Hlasenie13-4-c", "m_fdf_rhlas13_4"},
    {"Hlasenie13-3-c", "m_fdf_rhlas13_3"},
    {"Hlasenie12-4-c", "m_fdf_rhlas12_4"},
    {"Hlasenie12-3-c", "m_fdf_rhlas12_3"},
    {"Hlasenie10-3-c", "m_fdf_rhlas10_3"},
    {"Prehlad12-3", "m_fdf_mprehl12_3"},
};

// A condition reads its own column from the row, so a field list may use only conditions whose
// column its work table has. Arrears must be above zero; a zero or negative amount leaves the
// fields empty.
bool holds(When when, const db::Row& row) {
    switch (when) {
        case When::identified: return !row.trimmed("_rc_a").empty();
        case When::no_birth_number: return row.trimmed("cis_rod").empty();
        case When::in_arrears: return row.number("r21_nedopl") > 0;
        case When::always: break;
    }
    return true;
}

// Takes both a date and a plain year: a date in 2021 gives 21, the number 2018 gives 18.
std::string short_year(const Value& source) {
    const std::int64_t year = source.has_date() ? source.date().year() : source.integer();
    return text::right(std::to_string(year), 2);
}

/// A document that takes its values from the field lists.
class PayrollForm : public FdfDocument {
public:
    enum class Escaping { by_table, by_payroll_program };

    // Whether `m_upravznaky` is asked is settled here, once for the whole document. Without that
    // program the form falls back to the escape table, whichever escaping was requested.
    PayrollForm(runtime::Runtime& runtime, std::string_view path, Escaping escaping, Layout layout,
                std::string_view mark = usual_mark)
        : FdfDocument(runtime.files, path, layout, mark),
          runtime_(runtime),
          escapes_(runtime),
          asks_program_(escaping == Escaping::by_payroll_program && runtime.has_program("m_upravznaky")) {}

    // The value is worked out only when the condition holds, so the source of a field that does
    // not apply is never read.
    void add_fields(payroll::Fields fields, const db::Row& row) {
        for (const payroll::Field& field : fields) {
            add(field.name, holds(field.when, row) ? value_of(field, row) : "");
        }
    }

    // Writes the same names in the same order as `add_fields`, so an empty slot has the same shape
    // as a filled one.
    void add_empty(payroll::Fields fields) {
        for (const payroll::Field& field : fields) add(field.name, "");
    }

private:
    std::string value_of(const payroll::Field& field, const db::Row& row) const {
        // Reading is put off until a rule asks for it, because the source of a literal is no
        // column or variable, and `company_name` has none at all.
        const auto source = [&] { return read(field.source, row); };
        switch (field.rule) {
            case Rule::text: return fdf_string(text::trim(source().text()));
            case Rule::escaped: return escaped(source().text());
            case Rule::without_blanks: return fdf_string(text::replace_all(source().text(), " ", ""));
            // Rounds where `whole` cuts: 12.75 becomes 13 here and 12 there, since `whole` leaves
            // the rest to a decimals box.
            case Rule::number: return source().number().rounded(0).to_string();
            case Rule::whole: return std::to_string(source().integer());
            case Rule::decimals: return decimals_box(source().number());
            // Days and months always take two digits, so 5 is written as 05.
            case Rule::day: return fmt::format("{:02}", source().date().day());
            case Rule::month: return fmt::format("{:02}", source().date().month());
            case Rule::year4: return std::to_string(source().date().year());
            case Rule::year2: return short_year(source());
            case Rule::birth_head: return fdf_string(text::left(source().text(), 6));
            // Position 7 skips six digits and the slash: 123456/7890 gives 7890, and the head
            // above gives 123456.
            case Rule::birth_tail: return fdf_string(text::mid(source().text(), 7, 4));
            case Rule::birth_tail_trimmed: return fdf_string(text::trim(text::mid(source().text(), 7, 4)));
            case Rule::company_name: return escaped(setting("f_nazov") + ' ' + setting("f_dopna"));
            case Rule::preparer: return escaped(text::is_blank(user()) ? source().text() : user());
            case Rule::literal: break;
        }
        // Reached by literals alone; the source goes out unchanged.
        return std::string(field.source);
    }

    Value read(std::string_view source, const db::Row& row) const {
        // A column hides a variable of the same name. A null column becomes the empty value of its
        // own type, so the rule that follows can still treat it as a text, number or date.
        if (!row.has(source)) return runtime_.variables.get(source);
        return row.is_null(source) ? Value::empty_of(row.schema()[source].value_type()) : row.value(source);
    }

    std::string setting(std::string_view name) const {
        return text::trim(runtime_.variables.get(name).text());
    }
    const std::string& user() const { return frame::oapp_or_defaults(runtime_).cuzivatel; }

    std::string escaped(std::string_view value) const {
        // The program gets the trimmed text and its answer is used as it comes, without the escape
        // table on top.
        if (!asks_program_) return escapes_.escape(value);
        return runtime_.run_program("m_upravznaky", {text::trim(value)}).text();
    }

    std::string decimals_box(const Decimal& amount) const {
        // The payroll's own conversion takes precedence. Its presence is checked for each amount,
        // unlike that of the escaping program.
        if (!runtime_.has_program("m_konv_znak")) return frame::u_convdestostr(amount);
        return fdf_string(runtime_.run_program("m_konv_znak", {amount}).text());
    }

    runtime::Runtime& runtime_;
    FdfEscapes escapes_;
    bool asks_program_;
};

db::Cursor& work_table(runtime::Runtime& runtime, std::string_view name) {
    // A table that the session already has open is used as it stands, so its current position is
    // the caller's.
    db::Cursor* open = runtime.session().find(name);
    return open != nullptr ? *open : frame::require_dbf(runtime, name, {.select = false});
}

/// A slot without a row is written with every field empty.
void add_report_page(PayrollForm& form, std::int64_t page, const std::vector<db::Row>& rows,
                     payroll::Fields section_fields) {
    form.begin_group(page);
    form.add("strana", std::to_string(page));
    for (int slot = 1; slot <= slots_on_page; ++slot) {
        // Turns page and slot, both counted from 1, into an index from 0: page 2, slot 1 gives 1 *
        // 2 + 1 - 1 = 2, the third row.
        const std::int64_t at = (page - 1) * slots_on_page + slot - 1;
        form.begin_group(slot);
        for (const payroll::Fields fields : {payroll::report_employee, section_fields}) {
            // The page count can exceed what the rows need, so the index may lie past the end.
            at < std::ssize(rows) ? form.add_fields(fields, rows[at]) : form.add_empty(fields);
        }
        form.end_group();
    }
    form.end_group();
}

void write_report_section(runtime::Runtime& runtime, std::string_view path, int section,
                          payroll::Fields section_fields) {
    const Value year = runtime.variables.get("z_roc_rok");
    const std::vector<db::Row> rows = work_table(runtime, fmt::format("m_rhlas18_{}", section))
                                          .collect(db::whole_table() && db::where("rok", year));
    // Rounds up: 5 rows need (5 + 1) / 2 = 3 pages.
    const std::int64_t needed = (std::ssize(rows) + slots_on_page - 1) / slots_on_page;
    // The first row may ask for more pages, which then come out empty, but never for fewer than
    // the rows fill. With no rows for the year there are no pages, and the file is still finished
    // with its heading fields.
    const std::int64_t pages = rows.empty() ? 0 : std::max(rows.front().integer("_poc_stran"), needed);

    PayrollForm form(runtime, path, PayrollForm::Escaping::by_table, Layout::value_first);
    form.add("PocetStran", std::to_string(pages));
    form.add("dic", rows.empty() ? "" : fdf_string(rows.front().trimmed("_dic")));
    form.add("akt", "1");
    form.add("pocet", std::to_string(pages));
    for (std::int64_t page = 1; page <= pages; ++page) add_report_page(form, page, rows, section_fields);

    // The edition affects just the name of the print form; table and fields are the same for both.
    // The year 2018 and section 3 give `Hlasenie18-3-print.pdf`.
    const int edition = year.integer() >= 2019 ? 19 : 18;
    form.finish({fmt::format("Hlasenie{}-{}-print.pdf", edition, section), "ddc3355b1fd2420733ea3739a242e02a",
                 "25cb8633995744a5a35366d96be3d877"});
}

void write_declaration(runtime::Runtime& runtime, std::string_view path, int edition) {
    // One declaration covers one employee, the current row. Both editions use this table, and it
    // is not opened here, so the caller must have it open and positioned.
    const db::Row employee = runtime.session()["m_rvyhl17"].row();

    PayrollForm form(runtime, path, PayrollForm::Escaping::by_payroll_program, Layout::value_first, "âaDÓ");
    form.add("print", fdf_print_note);
    form.add_fields(payroll::declaration_taxpayer, employee);
    // Has to stay between the two lists to keep the field order of the 2018 edition.
    if (edition == 18) form.add("vsplnam", "");
    form.add_fields(payroll::declaration_recipient, employee);

    form.finish({fmt::format("VyhlasenieV2Pv{}_1-print.pdf", edition), "0f1c0c5013770170f4042d0f9bbdc064",
                 "2b9b310552d03e76d67ae21afdcb9188"});
}

}  // namespace

// The section number selects the work table and the print form, so it must match the field list
// passed with it.
void m_fdf_rhlas18_3(runtime::Runtime& runtime, std::string_view fdf_subor) {
    write_report_section(runtime, fdf_subor, 3, payroll::report_section_3);
}

void m_fdf_rhlas18_4(runtime::Runtime& runtime, std::string_view fdf_subor) {
    write_report_section(runtime, fdf_subor, 4, payroll::report_section_4);
}

void m_fdf_rzapl18_50(runtime::Runtime& runtime, std::string_view fdf_subor, std::string_view print_form) {
    const db::Cursor& table = work_table(runtime, "m_rzapl17");
    // No filter on the year here, unlike the annual report: the table's rows are taken as they
    // are.
    const std::vector<db::Row> employees = table.collect();
    const std::size_t count = std::min(employees.size(), most_confirmations);

    PayrollForm form(runtime, fdf_subor, PayrollForm::Escaping::by_payroll_program, Layout::name_first);
    form.add("print", fdf_print_note);
    form.add("akt", "1");
    form.add("pocet", std::to_string(count));
    // Employer and closing fields are read through the cursor, the employees' fields from the
    // collected rows.
    form.add_fields(payroll::confirmation_employer, table);
    for (std::size_t at = 0; at < count; ++at) {
        form.begin_group(static_cast<std::int64_t>(at) + 1);
        form.add_fields(payroll::confirmation_employee, employees[at]);
        form.end_group();
    }
    form.add_fields(payroll::confirmation_closing, table);

    // The 2018 form is the default; `run_payroll_writer` names another one for the 2017 template.
    if (print_form.empty()) print_form = "PotvrdenieV2Pv18_P50-print.pdf";
    form.finish(
        {std::string(print_form), "8404BE8AF06D735DC34583F108CD4E6E", "CD128DF8508A7845B90B9000F129F36B"});
}

void m_fdf_rvyhl17(runtime::Runtime& runtime, std::string_view fdf_subor) {
    write_declaration(runtime, fdf_subor, 17);
}

void m_fdf_rvyhl18(runtime::Runtime& runtime, std::string_view fdf_subor) {
    write_declaration(runtime, fdf_subor, 18);
}

void register_payroll_writers(runtime::Runtime& runtime) {
    const auto define = [&runtime](std::string_view name, auto write) {
        // A program that is already defined wins, so this has to run after any definitions meant
        // to replace these writers.
        if (runtime.has_program(name)) return;
        // The program keeps a reference to the runtime and a view of its name; the names passed
        // below are literals, so the view stays valid.
        runtime.define_program(name, [&runtime, name, write](Arguments arguments) -> Value {
            if (arguments.empty()) fail(Errc::invalid_argument, "{} needs the path of a file", name);
            // Chosen at compile time by the writer's signature. The confirmation writer takes a
            // third parameter, and gets an empty print form when the caller gives none.
            if constexpr (std::is_invocable_v<decltype(write), runtime::Runtime&, std::string_view>) {
                write(runtime, arguments[0].text());
            } else {
                write(runtime, arguments[0].text(), arguments.size() > 1 ? arguments[1].text() : "");
            }
            return true;
        });
    };
    define("m_fdf_rhlas18_3", m_fdf_rhlas18_3);
    define("m_fdf_rhlas18_4", m_fdf_rhlas18_4);
    define("m_fdf_rzapl18_50", m_fdf_rzapl18_50);
    define("m_fdf_rvyhl17", m_fdf_rvyhl17);
    define("m_fdf_rvyhl18", m_fdf_rvyhl18);
}

bool run_payroll_writer(runtime::Runtime& runtime, std::string_view template_name, std::string_view fdf_subor,
                        std::string_view fdf_print) {
    // Matching is by part of the name and case by case in table order, so a more specific part
    // must precede a shorter one that it contains.
    for (const auto& [part, program] : writers_by_template) {
        if (!text::contains(template_name, part)) continue;
        std::vector<Value> arguments{fdf_subor};
        // Only the file name is handed on, without its folder; the other writers get the path
        // alone.
        if (part == confirmation_2017) arguments.emplace_back(host::path::name(fdf_print));
        runtime.run_program(program, arguments);
        return true;
    }
    // False means that no entry fits and nothing was run.
    return false;
}

}  // namespace virmo::printing
