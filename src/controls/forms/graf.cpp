#include "controls/forms/graf.h"

#include "controls/chart_store.h"
#include "platform/db/select.h"

namespace virmo::controls {
namespace {

/// Older kinds from this number on, with either sign, are in 3-D.
constexpr int first_3d_kind = 4100;

bool names_method(const std::string& name) {
    const std::string extension = host::path::extension(name);
    return !extension.empty() && std::ranges::count(text::list_items("PRG,FXP,QPR,QPX"), extension) == 0;
}

}  // namespace

graf::graf(gui::Form& form)
    : QWidget(&form),
      olegraf(*this, form.runtime().files),
      o_rwini(form.runtime()),
      runtime_(form.runtime()),
      session_(form.session()) {
    o_rwini.cmenoini = "grafy.ini";
    olegraf.hide();
    olegraf.on_change = [this](const Chart& chart) { put(chart); };
}

graf::~graf() {
    runtime_.guarded([this] {
        const Finally close([this, data = text::trim(czdrojdaba)] {
            session_.close("graf");
            session_.close(data);
        });
        if (lulozitgraf && session_.find("graf") != nullptr) zapisparam();
    });
}

bool graf::init(bool build) {
    if (build) {
        nacitajgraf();
        vytvorgraf();
        if (session_.find("graf") == nullptr) return false;
        if (!cijeuzvytvor) nastavdefault();
    }
    olegraf.setGeometry(rect());
    olegraf.show();
    return true;
}

void graf::resizeEvent(QResizeEvent*) {
    olegraf.setGeometry(rect());
}

db::Cursor& graf::charts() {
    db::Cursor* open = session_.find("graf");
    return open != nullptr ? *open : session_.create_cursor("graf", chart_fields());
}

std::optional<Chart> graf::current_chart() const {
    const db::Cursor* open = session_.find("graf");
    return open == nullptr ? std::nullopt : Chart::decode(open->bytes("mojgraf"));
}

void graf::put(const Chart& chart) {
    charts().set("mojgraf", chart.encode());
    olegraf.show_chart(chart);
}

bool graf::vytvorgraf() {
    if (text::is_blank(czdrojdaba)) return false;
    if (!cijeuzvytvor || charts().at_end()) charts().append({{"cielalias", text::trim(czdrojdaba)}});
    pripravdata();

    if (!attempt([this] { session_.use(czdrojdaba); })) {
        olegraf.show_chart(current_chart());
        runtime_.dialogs.message("Graf nemôže byť vytvorený, lebo neexistujú požadované údaje",
                                 host::box::error, "Vytvorenie grafu");
        return true;
    }
    Chart chart = current_chart().value_or(Chart());
    chart.data = chart_data_text(session_.use(czdrojdaba), runtime_.formats, cpatagraf);
    put(chart);
    return true;
}

void graf::pripravdata() {
    ldataok = false;
    czdrojdaba = text::trim(czdrojdaba);
    if (const db::Cursor* open = session_.find("graf")) {
        // The row holds only the beginning of a long alias.
        const std::string alias = open->trimmed("cielalias");
        if (!alias.empty() && chart_key(alias) != chart_key(czdrojdaba)) czdrojdaba = alias;
    }

    const std::string program = text::upper(session_["grafy"].trimmed("programfox"));
    const std::string statement = session_["grafy"].trimmed("programsql");
    if (!text::is_blank(program)) {
        run_program(program);
    } else if (!text::is_blank(statement)) {
        run_statement(statement);
    } else {
        runtime_.dialogs.message("Nemáte zapisany kod SQL !", host::box::error);
    }

    ldataok = session_.find(czdrojdaba) != nullptr;
    if (ldataok) session_.select(czdrojdaba);
}

void graf::run_statement(std::string statement) {
    const bool has_target = text::contains_ignoring_case(statement, "INTO");
    if (!text::contains_ignoring_case(statement, "WHERE")) statement += " " + whereclause;
    if (has_target) {
        db::run_select(session_, statement);
    } else {
        session_.adopt(czdrojdaba, db::query(session_, statement));
    }
}

void graf::run_program(const std::string& name) {
    if (names_method(name)) {
        session_.evaluate(fmt::format("{}({})", name, text::trim(whereclause)));
    } else {
        runtime_.run_program(name, {whereclause});
    }
}

void graf::nastavdefault() {
    if (text::is_blank(czdrojdaba)) return;
    const db::Cursor& definition = session_.use("grafy");

    const std::pair<const char*, int&> numbers[] = {{"barshape", barshape},
                                                    {"charttype", charttype},
                                                    {"type", type},
                                                    {"elevation", elevation},
                                                    {"rotation", rotation}};
    for (const auto& [field, number] : numbers) {
        if (const auto given = definition.integer(field); given != 0) number = static_cast<int>(given);
    }
    ctitlegraf = text::trim_right(definition.text("ghlavicka"));
    cpatagraf = text::trim_right(definition.text("gpata"));
    llegenda = definition.flag("llegenda");
    ltitlegrafu = definition.flag("lhlavicka");
    lpatagrafu = definition.flag("lpata");
}

void graf::nastavgraf() {
    std::optional<Chart> chart = current_chart();
    if (!chart) return;

    chart->charttype = charttype;
    chart->type = type;
    if (std::abs(type) >= first_3d_kind) {
        chart->elevation = elevation;
        chart->rotation = rotation;
        chart->barshape = barshape;
        chart->gapdepth = gapdepth;
    }
    chart->has_title = ltitlegrafu;
    chart->has_legend = llegenda;
    if (ltitlegrafu) chart->title = ctitlegraf;
    put(*chart);
}

bool graf::nacitajgraf() {
    const ChartStore store(runtime_, session_);
    if (!store.exists()) return false;

    const std::optional<Chart> chart = store.load(czdrojdaba);
    cijeuzvytvor = chart.has_value();
    if (chart) {
        charts().append({{"cielalias", chart_key(czdrojdaba)}});
        put(*chart);
    }
    return true;
}

void graf::zapisgraf() {
    // A build that found no data must not cost the user the stored chart.
    if (const auto chart = current_chart()) ChartStore(runtime_, session_).save(czdrojdaba, chart->encode());
}

void graf::zapisparam() {
    const db::PositionGuard position(charts());
    for (const db::Row& row : charts().rows()) {
        czdrojdaba = chart_key(row.text("cielalias"));
        zapisgraf();
    }
}

void graf::nacitajzini() {
    Object look;
    look.expose("barshape", barshape);
    look.expose("charttype", charttype);
    look.expose("type", type);
    look.expose("displayblanksas", displayblanksas);
    look.expose("elevation", elevation);
    look.expose("gapdepth", gapdepth);
    look.expose("llegenda", llegenda);
    look.expose("ltitlegrafu", ltitlegrafu);
    look.expose("rotation", rotation);
    look.expose("perspective", perspective);
    o_rwini.nacitprop(czdrojdaba, look,
                      "barshape;charttype;type;displayblanksas;elevation;gapdepth;llegenda;ltitlegrafu;"
                      "rotation;perspective");
}

}  // namespace virmo::controls
