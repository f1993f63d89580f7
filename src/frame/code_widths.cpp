#include "frame/code_widths.h"

#include "frame/opendbf.h"
#include "suite/server_schema.h"
#include "suite/sql_engine.h"

namespace virmo::frame {

namespace {

/// Which of the companies in a directory have a width measured.
enum class Measured { always, with_cost_centres, in_double_entry, never };

struct CodeField {
    int AppProperties::*width;
    std::string_view table;
    std::string_view column;
    Measured locally = Measured::always;
};

constexpr CodeField code_fields[] = {
    {&AppProperties::npmpartner, "partner", "partner"},
    {&AppProperties::npmfa, "doklady", "faktura"},
    {&AppProperties::npmstrd, "stredis", "stredisko", Measured::with_cost_centres},
    {&AppProperties::npmucet, "osnova", "ucet", Measured::in_double_entry},
    {&AppProperties::npmsklcis, "druh_skl", "skl_cislo"},
    {&AppProperties::npmobjcis, "druh_skl", "objcis"},
    {&AppProperties::npmskup, "skl_skup", "skupina", Measured::never},
    {&AppProperties::npmkluc, "skl_poh", "kluc"},
};

bool applies(Measured rule, const startapp& app) {
    switch (rule) {
        case Measured::always: return true;
        case Measured::with_cost_centres: return app.runtime().variables.flag("strd");
        case Measured::in_double_entry: return !app.is_single_entry();
        case Measured::never: break;
    }
    return false;
}

void measure_in_directory(startapp& app) {
    if (app.is_type("KL")) return;

    for (const CodeField& code : code_fields) {
        const db::Cursor* table = applies(code.locally, app) ? opendbf(app.runtime(), code.table) : nullptr;
        if (table != nullptr && table->has(code.column)) app.*code.width = table->schema()[code.column].width;
    }
    if (!app.is_type("SV")) {
        app.runtime().session().close("druh_skl");
        app.runtime().session().close("skl_poh");
    }
}

void measure_on_server(startapp& app) {
    for (const CodeField& code : code_fields) {
        attempt([&] {
            const auto columns =
                suite::sql_connection(app.runtime(), app.sqlhndl).columns(std::string(code.table));
            if (const odbc::Column* column = suite::find_column(columns, code.column))
                app.*code.width = column->size;
        });
    }
}

}  // namespace

void measure_code_widths(startapp& app) {
    app.lsql ? measure_on_server(app) : measure_in_directory(app);
}

}  // namespace virmo::frame
