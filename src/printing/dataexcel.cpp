/*
 * Turns the rows of an open table into a file, and the rows of a worksheet into a cursor. An
 * exporter first calls `pripravcursor`, which selects the chosen fields and rows into the work
 * cursor, and then writes from that cursor to the path in `cmenosub`. `export_` picks the exporter
 * and closes the work cursor; an exporter called on its own leaves it open. For the import,
 * `vytvimpcursor` provides the cursor that `imp_xls` appends to. The public fields are the
 * parameters, so they must be set before a call.
 */
#include "printing/dataexcel.h"

#include "frame/helpers.h"
#include "platform/db/select.h"
#include "platform/db/transaction.h"
#include "platform/office/worksheet.h"
#include "printing/application_type.h"
#include "printing/table_texts.h"

namespace virmo::printing {
namespace {

namespace box = host::box;

constexpr std::string_view work_alias = "_export";
// Both the width of the fields in `vytvimpcursor` and the cut in `imp_xls`, which must agree.
constexpr int import_column_width = 100;

/// The headings, or without any the names of the fields, and then the rows.
void fill(office::Worksheet& sheet, const db::Cursor& rows, std::string_view headings,
          bool blank_when_empty) {
    std::vector<Value> cells;
    for (const std::string& heading : text::split(text::trim_view(headings), ","))
        cells.emplace_back(text::trim(heading));
    if (cells.empty()) {
        for (const db::Field& field : rows.schema().fields()) cells.emplace_back(field.name);
    }
    sheet.add_row(cells);

    // The list of headings may be shorter or longer than a row. With 2 headings and 5 fields the
    // buffer grows from 2 to 5 here, so that each field has a cell.
    cells.resize(rows.schema().size());
    rows.scan({}, [&](const db::Row& row) {
        for (std::size_t column = 0; column < cells.size(); ++column) {
            cells[column] = row.value(column);
            if (blank_when_empty && cells[column].is_empty()) cells[column] = {};
        }
        sheet.add_row(cells);
        return true;
    });
    sheet.commit();
}

}  // namespace

void dataexcel::export_() {
    // Runs on the way out even when an exporter throws.
    const Finally close([this] { runtime_.session().close(work_alias); });
    // The type is matched by its first three letters, in upper case; one that matches none writes
    // nothing. `exp_excel` gives a bool and `exp_xls` nothing, so the cast lets both stand in one
    // conditional.
    if (ctypexportu.starts_with("XLS")) lopenexcel ? void(exp_excel()) : exp_xls();
    if (ctypexportu.starts_with("XML")) exp_xml();
    if (ctypexportu.starts_with("DBF")) exp_dbf();
    if (ctypexportu.starts_with("CSV")) exp_csv();
}

db::Cursor& dataexcel::pripravcursor() {
    db::Session& session = runtime_.session();
    const std::string& alias = session[ctablealias].alias();
    const std::string fields = text::join(text::list_items(cpolia), ", ");
    // The fields "a,b" of the alias t with the filter "a > 0" give "SELECT a, b FROM t WHERE a >
    // 0". The filter and the order go in as they are, so they must be valid in a query.
    std::string statement = fmt::format("SELECT {} FROM {}", fields.empty() ? "*" : fields, alias);

    // The filter and the order of a payroll form are those of its list of employees.
    if (!is_payroll(runtime_) || text::contains(alias, "m_kmen")) {
        if (!text::is_blank(pfilter)) statement += " WHERE " + pfilter;
        if (!text::is_blank(corder)) statement += " ORDER BY " + corder;
    }
    session.adopt(work_alias, db::query(session, statement));
    return session.select(work_alias);
}

void dataexcel::force_extension(std::string_view extension) {
    // Changes the property itself, so after an export it holds the name that was written.
    cmenosub = host::path::with_extension(text::trim_view(cmenosub), extension);
}

void dataexcel::finished(const std::string& caption) {
    runtime_.dialogs.message("Export bol ukončený...", box::question, caption);
}

void dataexcel::exp_xls() {
    const db::Cursor& rows = pripravcursor();
    force_extension("xls");
    fill(*office::create_xls(runtime_.files, cmenosub), rows, "", false);
    finished("Export MS Excel");
}

bool dataexcel::exp_excel() {
    const db::Cursor& rows = pripravcursor();
    excelchyba = false;
    std::unique_ptr<office::Worksheet> sheet;
    // Without the workbook the export falls back to `exp_xls`, which selects the rows again,
    // changes the extension to xls and heads the columns with field names instead of `chlavpolia`.
    if (!attempt([&] { sheet = office::create_xlsx(runtime_.files, cmenosub); })) {
        frame::vmmessagebox(runtime_,
                            "Nepodarilo sa vytvoriť tabuľku MS Excel... \r\nExport prebehne bez zobrazenia "
                            "prostredia MS Excel.",
                            box::information, "Export MS Excel");
        exp_xls();
        return true;
    }

    const host::Notice notice(runtime_.dialogs, "Tvorba XLSX tabuľky...");
    if (excelchyba) return false;
    fill(*sheet, rows, chlavpolia, !text::is_blank(cpolia));
    if (lzobrazexcel) runexcel();
    return true;
}

void dataexcel::exp_xml() {
    const db::Cursor& rows = pripravcursor();
    force_extension("xml");
    runtime_.files.write(cmenosub, xml_of(rows));
    finished("Export do formátu XML");
}

void dataexcel::exp_dbf() {
    const db::Cursor& rows = pripravcursor();
    force_extension("dbf");
    rows.copy_to(cmenosub, {}, {.generation = db::Generation::older});
    finished("Export do formátu DBF");
}

void dataexcel::exp_csv() {
    const std::string csv = csv_of(pripravcursor(), runtime_.formats);
    force_extension("csv");
    runtime_.files.write(cmenosub,
                         ccode.starts_with("UTF8") ? text::trim(csv) : CodePage::windows().encode(csv));
    finished("Export do formátu CSV");
}

bool dataexcel::vytvimpcursor() {
    db::Fields columns;
    for (const std::string& name : text::list_items(cpolia))
        columns.push_back({name, db::FieldType::character, import_column_width});
    // Without column names nothing is made, and a cursor that the caller has already opened under
    // that alias is the target.
    if (!columns.empty()) runtime_.session().create_cursor(ccursorimp, columns);
    return runtime_.session().find(ccursorimp) != nullptr;
}

void dataexcel::imp_xls() {
    if (!vytvimpcursor()) return;
    force_extension("xls");

    db::Cursor& target = runtime_.session().select(ccursorimp);
    db::Batch batch(target);
    for (std::vector<Value>& cells : office::read_xls(runtime_.files, cmenosub)) {
        // The columns that the import makes take 100 characters, and a longer text is cut to them.
        for (Value& cell : cells) {
            // A null becomes an empty text, and other values become text by the runtime's formats
            // before the cut.
            cell = cell.is_null() ? "" : text::left(runtime_.formats.to_text(cell), import_column_width);
        }
        target.append_values(cells);
    }
    batch.commit();
    runtime_.dialogs.message("Import bol uskutočnený...", box::question, "Import z MS Excel");
}

int dataexcel::runexcel() {
    // Callers test for a result above 32, so both failures must stay below that.
    constexpr int no_file = 2, no_program = 31, started = 33;
    if (!runtime_.files.is_file(cmenosub)) return no_file;
    return runtime_.programs.open_document(runtime_.files.native(cmenosub)) ? started : no_program;
}

void dataexcel::chyba() {
    runtime_.dialogs.message(
        "Chyba vytvorenia objektu MS Excel. MS Excel sa nedá na tomto počítači spustiť.\r\n"
        "Tvorbu dokumentu spustite bez zaškrtnutia poľa 'Zobrazovať vytvorenie listu'",
        box::question, "Prevod do MS Excel");
    excelchyba = true;
}

}  // namespace virmo::printing
