// The way of the DOS tables into the work directory, and from there into the company.

#include "companydata/pdata.h"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "companydata/dos_tables.h"
#include "frame/startapp.h"

namespace virmo::companydata {
namespace {

namespace path = host::path;

std::string work_name(const db::Row& map_row) {
    const std::string name = map_row.trimmed("alias30");
    return name.empty() ? map_row.trimmed("alias29") : name;
}

bool names_partner(const db::Row& map_row) {
    const std::vector<std::string> names = text::list_items(text::lower(map_row.trimmed("npolia")));
    return std::ranges::find(names, "partner") != names.end();
}

void widen_partner_codes(db::Cursor& table) {
    if (!table.has("partner") || table.schema()["partner"].width >= 4) return;
    table.change_field({.name = "partner", .width = 4});
    table.update_all({}, [](db::Cursor& row) {
        if (const std::string code = row.trimmed("partner"); !code.empty()) row.set("partner", "0" + code);
    });
}

/// The node of the single-entry chart that an account stands under.
std::string parent_in_chart(const db::Row& account) {
    if (account.text("int_sym").starts_with('*')) return "0_";
    for (const std::string group : {"NSP", "PTO", "PMT", "POS"}) {
        if (account.text("znak").starts_with(group)) return group + "_";
    }
    const std::string given = account.trimmed("parent");
    return given.empty() ? text::left(account.trimmed("znak") + "_", 2) + "_" : given;
}

/// A table of the company with the work table that is to fill it.
struct Transfer {
    std::string name;
    std::unique_ptr<db::Cursor> source;
    std::unique_ptr<db::Cursor> target;
};

void widen_tree_links(const db::Cursor& source, db::Cursor& table) {
    for (const char* link : {"key", "parent"}) {
        if (source.has(link, Type::text) && table.has(link, Type::text)) widen_for(source, link, table, link);
    }
}

/// Fills a stand-in of the company's table, so that whatever it would refuse is known beforehand.
void rehearse(const Transfer& transfer) {
    try {
        const auto stand_in = transfer.target->session().make_cursor(transfer.target->schema().fields());
        widen_tree_links(*transfer.source, *stand_in);
        stand_in->append_all(*transfer.source, db::without_deleted());
        for (const db::Tag& tag : transfer.target->tags()) stand_in->add_tag(tag);
    } catch (const Error& error) {
        fail(error.code(), "Prevedené údaje nie je možné zapísať do tabuľky {}: {}", transfer.name,
             error.what());
    }
}

}  // namespace

pdata::pdata(runtime::Runtime& runtime) : runtime_(runtime) {
    nteplomercelkom = 100;
    cteplomer = "Text nad pruhom";
    const auto shown_in = [&runtime](Observed<std::int64_t> Progress::*counter) {
        return [&runtime, counter](std::int64_t value) {
            const runtime::Form* form = runtime.active_form();
            if (form != nullptr && form->progress != nullptr) form->progress->*counter = value;
        };
    };
    nteplomer.on_assign = shown_in(&Progress::nteplomer);
    nteplomercelkom.on_assign = shown_in(&Progress::nteplomercelkom);

    expr::Variables& variables = runtime.variables;
    const bool double_entry = variables.text("druc", "P").starts_with('P');
    variables.set("lpodv", double_entry);
    variables.set("ljedn", !double_entry);
    zac_ob = kon_ob = runtime.clock.today();
    aktrok = static_cast<int>(variables.integer("e_rok", aktrok));
}

bool pdata::is_double_entry() const {
    return runtime_.variables.flag("lpodv");
}

db::Where pdata::selected_rows() const {
    return db::without_deleted() && db::where([this](const db::Row& row) {
               const std::string kind = row.trimmed("podm");
               const std::string module = row.trimmed("apl");
               return (kind.empty() || kind == (is_double_entry() ? "P" : "J")) && !module.empty() &&
                      text::contains(_dosapl, module);
           });
}

std::string pdata::work_path(std::string_view table) const {
    return runtime_.files.full(path::join(text::trim(_dosconvadr), fmt::format("{}.dbf", table)));
}

bool pdata::has_work_table(std::string_view table) const {
    return runtime_.files.is_file(work_path(table));
}

void pdata::require_work_table(std::string_view table) const {
    if (!has_work_table(table))
        fail(Errc::file_not_found, "V adresári {} chýba prevedená tabuľka {}", _dosconvadr,
             text::upper(table));
}

void pdata::require_converted(std::initializer_list<std::string_view> tables) {
    const db::Cursor* map = nullptr;
    std::vector<db::Row> empty;
    for (const std::string_view table : tables) {
        if (has_work_table(table)) continue;
        if (map == nullptr) map = &open_dos_map(runtime_, "CONVDW");
        const auto named = [table](const db::Row& row) {
            return text::equal_ignoring_case(work_name(row), table);
        };
        const std::optional<db::Row> row = map->first(selected_rows() && db::where(named));
        if (!row || !dos_table_path(runtime_.files, *row, _doszdroj)) {
            const std::string dos_file = row ? row->trimmed("daba") : std::string();
            fail(Errc::file_not_found, "V údajoch z DOS-u ({}) chýba tabuľka {}{}", text::trim(_doszdroj),
                 text::upper(table), dos_file.empty() ? "" : fmt::format(" (súbor {})", dos_file));
        }
        empty.push_back(*row);
    }
    for (const db::Row& row : empty) convert_table(row, true);
}

db::Cursor& pdata::open_work_table(std::string_view table) {
    require_work_table(table);
    runtime_.session().close(table);
    return runtime_.session().open(work_path(table), db::Sharing::exclusive, table);
}

db::Cursor& pdata::create_work_table(std::string_view table, std::string_view fields) {
    db::Session& session = runtime_.session();
    const std::string invoice_width = std::to_string(frame::oapp_or_defaults(runtime_).npmfa);
    session.close(table);
    return session.adopt(table, session.create_table(work_path(table), db::parse_fields(text::replace_all(
                                                                           fields, "{}", invoice_width))));
}

void pdata::_dosconvdbf() {
    db::Session& session = runtime_.session();
    db::Cursor& map = open_dos_map(runtime_, "CONVDW");
    _dosdata29 = map.path();
    _dosdph = false;
    _dosconvadr = path::join(runtime_.files.current_directory(), "convdoswin");
    attempt([this] { runtime_.files.make_directory(_dosconvadr); });
    if (runtime_.files.same_place(text::trim(_doszdroj), _dosconvadr))
        fail(Errc::invalid_path, "Údaje z DOS-u nesmú ležať v pracovnom adresári {}", _dosconvadr);

    // What an earlier conversion left here would end up in this company.
    for (const db::Row& row : map.collect(selected_rows())) {
        session.close(work_name(row));
        for (const char* prefix : {"", "DEL"}) session.remove_table(work_path(prefix + work_name(row)));
    }

    start(map.record_count());
    cteplomer = "Prevod a konverzia tabuliek...";
    for (const db::Row& row : map.rows(selected_rows())) {
        step();
        convert_table(row);
    }
}

void pdata::convert_table(const db::Row& map_row, bool even_empty) {
    db::Session& session = runtime_.session();
    const auto dos_table = open_dos_table(session, map_row, _doszdroj);
    if (!dos_table || (dos_table->record_count() == 0 && !even_empty)) return;

    const auto is = [&](std::string_view start) { return map_row.trimmed("malias").starts_with(start); };
    if (is("DPH")) _dosdph = true;
    const std::string name = work_name(map_row);
    db::Cursor& table = make_work_table(*dos_table, map_row, work_path(name), name);
    const Finally close_after_failure([&] { session.close(name); });
    if (names_partner(map_row)) widen_partner_codes(table);

    if (is("STREDIS") || is("SKL_SKUP") || is("J_OSNOVA")) ensure_fields(table, "key C(5), parent C(4)");
    if (is("STREDIS")) _dosconvtree(map_row.trimmed("apl") == "M" ? "cis_str" : "stredisko", name);
    if (is("SKL_SKUP")) _dosconvtree("skupina", name);
    if (is("J_OSNOVA")) _dosjosnconv();
    session.close(name);
}

void pdata::_dosconvtree(const std::string& zdrojpole, std::string_view zdrojdata) {
    link_tree(use_exclusively(runtime_.session(), zdrojdata), zdrojpole);
}

void pdata::_dosjosnconv() {
    db::Cursor& chart = use_exclusively(runtime_.session(), "josnova");
    ensure_fields(chart, "key C(6), parent C(4), nesuvisiac L, nepenazny L");
    widen_for(chart, "znak", chart, "key", 1);
    rename_fields(chart, "nazov_uctu", "nazov");

    chart.update_all({}, [](db::Cursor& account) {
        const std::string code = account.text("znak");
        account.set({{"key", text::trim(code) + "_"}, {"parent", parent_in_chart(account)}});
        if (code.find_first_of("-+") != std::string::npos) account.set("nesuvisiac", true);
        if (text::contains(code, "Q") || code.starts_with("PRO")) account.set("nepenazny", true);
    });
}

void pdata::_dosmzdy(std::string_view lcCesta) {
    db::Session& session = runtime_.session();
    const auto open = [&](const std::string& name) {
        session.close(name);
        return session.open_private(runtime_.files.full(path::join(text::trim(lcCesta), name + ".dbf")),
                                    db::Sharing::exclusive);
    };
    const auto master = open("m_kmen");
    const auto second = open("p_kmen");

    std::unordered_map<std::string, db::Row> by_employee;
    for (const db::Row& row : second->rows(db::without_deleted()))
        by_employee.try_emplace(identity_key(row.value("cis_prac")), row);

    db::Fields fields = master->schema().fields();
    fields.insert(fields.end(), second->schema().fields().begin() + 1, second->schema().fields().end());
    // A column of both would lose the values of one of them.
    for (const db::Field& field : std::span(second->schema().fields()).subspan(1)) {
        if (master->has(field.name))
            fail(Errc::invalid_argument, "Tabuľka M_KMEN už má stĺpec {} tabuľky P_KMEN",
                 text::upper(field.name));
    }
    master->restructure(fields);
    master->update_all({}, [&](db::Cursor& employee) {
        const auto found = by_employee.find(identity_key(employee.value("cis_prac")));
        if (found != by_employee.end()) employee.set_from(found->second);
    });
    master->sync();
}

void pdata::_dosappend() {
    db::Session& session = runtime_.session();
    session.close_tables();
    db::Cursor& map = open_dos_map(runtime_, "CONVDW");
    cwinadr = text::trim(cwinadr);
    runtime_.files.change_directory(cwinadr);

    start(map.record_count());
    cteplomer = "Prevod upravených údajov...";
    std::vector<Transfer> transfers;
    for (const db::Row& row : map.rows(selected_rows())) {
        const std::string name = row.trimmed("alias30");
        if (name.empty()) continue;
        step();
        const std::string target = runtime_.files.full(name + ".dbf");
        if (!has_work_table(name) || !runtime_.files.is_file(target)) continue;

        if (!row.trimmed("primkey").empty()) {
            session.open(work_path(name), db::Sharing::exclusive, "zdroj");
            const Finally close([&] { session.close("zdroj"); });
            _doskonduplicity();
        }
        transfers.push_back({name, session.open_private(work_path(name)),
                             session.open_private(target, db::Sharing::exclusive)});
        rehearse(transfers.back());
    }

    for (const Transfer& transfer : transfers) {
        widen_tree_links(*transfer.source, *transfer.target);
        transfer.target->refill(*transfer.source, db::without_deleted());
    }
}

void pdata::_doskonduplicity() {
    db::Session& session = runtime_.session();
    const db::Row& map_row = session["convdw"];
    const std::string removed = work_path("DEL" + map_row.trimmed("alias30"));
    if (remove_duplicates(session["zdroj"], map_row.trimmed("primkey"), removed) > 0)
        session.hide_deleted = true;
}

}  // namespace virmo::companydata
