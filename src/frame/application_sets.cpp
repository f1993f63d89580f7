// The settings that an application gets by its type: its sets, the cash register and the scanner.

#include <algorithm>

#include "frame/opendbf.h"
#include "frame/startapp.h"

namespace virmo::frame {

namespace {

struct ApplicationSets {
    std::string_view types;
    std::string_view sets;
    bool has_register = false;
};

constexpr ApplicationSets sets_by_type[] = {
    {"U", "expedini"},
    {"HIK", "ucetini"},
    {"S", "ucetini, retaxini", true},
    {"VFY", "ucetini, retaxini, skladini", true},
    {"PT", "serviini, ucetini, retaxini, skladini"},
    {"QWD", "ucetini, retaxini, skladini"},
    {"C", "mzdyini"},
    {"Z", "ucetini, skladini"},
    {"N", "ucetini, skladini, retaxini, expedini"},
};

/// The fields of `s_kasy` and the variables that they go to.
constexpr std::pair<std::string_view, std::string_view> register_settings[] = {
    {"cenuroven", "s_hoccu"}, {"sklad", "s_hocskl"},  {"hozskl", "s_hozskl"}, {"hozcu", "s_hozcu"},
    {"hozla", "s_hozla"},     {"hotsam", "s_fullsc"}, {"noodb", "s_noodb"},   {"otvu", "s_otvu"},
    {"ltnokey", "s_tnokey"},  {"okuch", "s_okuch"},   {"ulhmd", "s_ulhmd"},   {"stredisko", "s_hfstr"},
    {"typfm", "r_typfm"},     {"prfm", "r_prfm"},     {"prcp", "r_prcp"},     {"rport", "r_port"},
    {"share", "r_share"},     {"typuct", "r_typuct"}, {"papier", "r_papier"}, {"poldl", "r_poldl"},
    {"neodst", "r_neodst"},   {"pospap", "r_pospap"}, {"seky", "r_seky"},     {"prsek", "r_prsek"},
    {"orez", "r_orez"},       {"exdisp", "r_exdisp"}, {"export", "r_export"}, {"exrekl", "r_exrekl"},
    {"exrri1", "r_exrri1"},   {"exrri2", "r_exrri2"}, {"exrsc1", "r_exrsc1"}, {"exrsc2", "r_exrsc2"},
    {"pocdesm", "r_desm"},
};

void set_if_declared(expr::Variables& variables, std::string_view name, const Value& value) {
    if (variables.exists(name)) variables.set(name, value);
}

void copy_register(const db::Row& row, expr::Variables& variables) {
    for (const auto& [field, variable] : register_settings) {
        if (!row.has(field) || row.is_null(field)) continue;
        // A register without a cost centre of its own keeps that of the warehouse.
        if (field == "stredisko" && row.value(field).is_empty()) continue;
        set_if_declared(variables, variable, row.value(field));
    }

    // The separate window for cash has become a mode of its own.
    if (variables.number("s_otvu") == 1 && variables.flag("s_fullsc")) variables.set("s_otvu", 5);
    set_if_declared(variables, "s_fullsc", false);
}

void copy_scanner_settings(const startapp& app) {
    expr::Variables& variables = app.runtime().variables;
    const auto copy = [&](std::string_view from, const std::string& to) {
        if (const Value* value = variables.find(from)) variables.set(to, *value);
    };
    const std::string family = app.is_type("D") ? "d" : app.is_type("H") ? "h" : "s";
    copy("e_scan", family + "_scan");
    if (family != "h") copy("e_scport", family + "_scport");
}

}  // namespace

void startapp::deklar() {
    attempt([&] { hang_up_toolbar(); });
    attempt([&] { deklarpublic(runtime_.variables.text("cdabaini")); });

    for (const ApplicationSets& entry : sets_by_type) {
        if (!is_type(entry.types)) continue;
        for (const std::string& set : text::list_items(entry.sets)) attempt([&] { deklarpublic(set); });
        if (entry.has_register) attempt([&] { deklarkasy(); });
    }
    copy_scanner_settings(*this);
}

void startapp::deklarkasy() {
    db::Cursor* registers = opendbf(runtime_, "s_kasy");
    if (registers == nullptr) return;

    const std::string own = text::trim(runtime_.variables.text("r_kasa"));
    const auto is_own = [&](const db::Row& row) { return row.trimmed("kasa") == own; };
    if (!own.empty() && registers->find(db::where(is_own))) {
        copy_register(*registers, runtime_.variables);
        return;
    }
    if (own.empty() && registers->count() > 0) set_if_declared(runtime_.variables, "r_typfm", "NO");
    runtime_.session().close("s_kasy");
}

}  // namespace virmo::frame
