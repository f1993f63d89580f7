// `instalsql`: a company's database on SQL Server, and its archives there.

#include <algorithm>

#include "companydata/o_instalaciafirmy.h"
#include "frame/startapp.h"
#include "suite/definition.h"
#include "suite/server_rows.h"
#include "suite/sql_engine.h"

namespace virmo::companydata {
namespace {

namespace box = host::box;

/// The tables that an archive of these modules, or of all, takes.
std::vector<std::string> archived_tables(const db::Cursor& datazal, const std::string& modules,
                                         bool single_entry) {
    std::vector<std::string> tables;
    for (const db::Row& row : datazal.collect(db::without_deleted())) {
        if (row.trimmed("druct").starts_with(single_entry ? 'P' : 'J')) continue;
        const bool is_of_modules = row.trimmed("trieda").find_first_of(modules) != std::string::npos;
        const bool stays_out = row.has("noarchiv") && row.flag("noarchiv");
        if (modules.empty() || (is_of_modules && !stays_out)) tables.push_back(row.trimmed("alias"));
    }
    return tables;
}

}  // namespace

bool o_instalaciafirmy::instalsql(const std::string& adrfirmy, std::optional<bool> citemp_given,
                                  bool ciarchiv) {
    const bool citemp = citemp_given.value_or(false);
    if (!citemp_given) attempt([&] { runtime_.files.make_directory(adrfirmy); });
    sqldatabaza = host::path::name(text::trim_view(adrfirmy));
    larchiv = larchiv || ciarchiv;
    if (!connect()) return refuse();

    const int company_handle = frame::oapp(runtime_).sqlhndl;
    const Finally disconnect([&, own = sqlhndl] {
        runtime_.service<odbc::Connections>().close(own);
        sqlhndl = larchiv ? company_handle : 0;
        sqlhndl_arc = 0;
    });
    if (!citemp && !provide_database()) return refuse();

    if (larchiv) {
        sqlhndl_arc = std::exchange(sqlhndl, company_handle);
        runtime_.variables.release("otep");
        lkonstruarc = true;
        if (!presundatasql()) return false;
        sqlhndl = sqlhndl_arc;
    }
    if (!check_server_structure()) return refuse();
    if (!citemp && !larchiv) seed_server_document_types();
    write_build_mark("vmtabsql");
    return true;
}

bool o_instalaciafirmy::connect() {
    const frame::startapp& oapp = frame::oapp(runtime_);
    if (text::is_blank(oapp.sqlserver)) {
        runtime_.dialogs.message("ERROR - nesprávny názov serveru ...");
        return false;
    }
    const odbc::Login login{.driver = oapp.sql_client,
                            .server = text::trim(oapp.sqlserver),
                            .user = text::trim(oapp.sqluser),
                            .password = text::trim(oapp.sqlpassword),
                            .trusted = oapp.sqlwinaut};
    if (attempt([&] { sqlhndl = runtime_.service<odbc::Connections>().open(login); })) return true;
    text_chyby = "ERROR - pripojenie na server bolo neúspešné ... ";
    return false;
}

bool o_instalaciafirmy::provide_database() {
    odbc::Connection& server = suite::sql_connection(runtime_, sqlhndl);
    if (!attempt([&] { server.use(sqldatabaza); })) {
        if (attempt([&] { server.create_database(sqldatabaza); })) return true;
        runtime_.dialogs.message(
            fmt::format("Databázu na SQL serveri ({}) sa nepodarilo vytvoriť...", sqldatabaza));
        return false;
    }
    if (larchiv) {
        return runtime_.dialogs.confirm(
            fmt::format("Archívna databáza už existuje ({})...\r\nChcete pokračovať v archivácii ?",
                        sqldatabaza),
            box::yes_no + box::error + box::second_default, "Kontrola archívu");
    }
    runtime_.dialogs.message(fmt::format("Databáza firmy už existuje ({})...", sqldatabaza));
    return false;
}

bool o_instalaciafirmy::presundatasql() {
    const frame::startapp& oapp = frame::oapp(runtime_);
    const std::string company = text::trim(oapp.caktfirma);
    if (text::equal_ignoring_case(company, sqldatabaza)) {
        runtime_.dialogs.message("Chyba číslo 1185", box::error);
        return false;
    }
    const db::Cursor* datazal = suite::vmtabsql(runtime_, "DATAZAL");
    const std::vector<std::string> tables =
        datazal == nullptr ? std::vector<std::string>()
                           : archived_tables(*datazal, text::trim(cktoreapl), oapp.is_single_entry());
    if (tables.empty()) {
        runtime_.dialogs.message("Problém s vytvorením archívneho zoznamu, uzávierka sa neuskutoční...",
                                 box::error, "Kontrola");
        return false;
    }

    progress().start(std::ssize(tables));
    suite::sql_prikaz_proc server(runtime_, sqlhndl);
    const bool copied = std::ranges::all_of(tables, [&](const std::string& table) {
        progress().step("Prevod údajov - " + text::lower(table));
        return server.sql_tvorinsert(company + ".dbo." + table, sqldatabaza + ".dbo." + table);
    });
    runtime_.session().close_tables();
    return copied;
}

void o_instalaciafirmy::seed_server_document_types() {
    const std::unique_ptr<db::Cursor> types =
        runtime_.session().make_cursor(suite::definition("typydokl").fields);
    for (const db::Values& type : basic_document_type_rows()) types->append(type);
    odbc::Connection& server = suite::sql_connection(runtime_, sqlhndl);
    odbc::Transaction transaction(server);
    suite::insert_rows(server, "typydokl", *types);
    transaction.commit();
}

bool o_instalaciafirmy::check_server_structure() {
    expr::Variables& variables = runtime_.variables;
    const bool lends_host = variables.object("otep") == nullptr && &progress() != &unseen_;
    if (lends_host) variables.set_object("otep", *host_.form);
    if (variables.object("otep") == nullptr && runtime_.has_form("frm_tepl")) {
        runtime_.open_form("frm_tepl", {fmt::format("Kontrola štruktúr SQL ({})", sqldatabaza)});
    }
    const Finally release([&] {
        if (lends_host || !larchiv) variables.release("otep");
    });

    if (!attempt([&] { suite::sql_connection(runtime_, sqlhndl).use(sqldatabaza); })) {
        runtime_.dialogs.message(fmt::format("neviem sa prepnut na databazu - {}...", sqldatabaza));
        return false;
    }
    const bool is_archive =
        lkonstruarc && (larchiv || sqldatabaza != text::trim(frame::oapp(runtime_).caktfirma));
    return suite::sql_prikaz_proc(runtime_, sqlhndl).skontroluj_mdf(is_archive ? cktoreapl : "");
}

}  // namespace virmo::companydata
