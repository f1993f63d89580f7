// From the log-in form to the running application, and the end of its event loop.

#include "frame/directories.h"
#include "frame/helpers.h"
#include "frame/startapp.h"
#include "suite/definition.h"

namespace virmo::frame {

namespace {

/// By the letters of the application types.
constexpr std::pair<std::string_view, std::string_view> start_programs[] = {
    {"U", "ucetstart"}, {"I", "inzerstart"},  {"H", "hnimstart"}, {"D", "expestart"}, {"VT", "servstart"},
    {"P", "oprastart"}, {"SF", "skladstart"}, {"N", "vmmnstart"}, {"M", "mzdystart"}, {"Q", "eskolastart"},
};

/// The form says through the variable `koniec` that the user is in.
bool ask_for_log_in(const startapp& app) {
    runtime::Runtime& runtime = app.runtime();
    runtime.variables.set("k_daba", std::string(10, ' '));
    runtime.variables.set("k_pole", std::string(10, ' '));
    runtime.variables.set("koniec", false);

    runtime.open_form("e_login", {app.caktappl});
    runtime.screen.run_events();
    return runtime.variables.flag("koniec");
}

void open_company_data(const startapp& app) {
    runtime::Runtime& runtime = app.runtime();
    if (app.is_single_entry()) {
        runtime.variables.set("lpodv", false);
        runtime.variables.set("ljedn", true);
    }
    if (!app.lsql && !text::is_blank(app.caktdbc)) runtime.session().open_container(text::trim(app.caktdbc));
    runtime.session().ensure_table("paktable.dbf", suite::definition("paktable").fields);
}

void refresh_toolbar(const runtime::Runtime& runtime) {
    const Object* toolbar = runtime.variables.object("otoolbar");
    if (const Routine* refresh = toolbar != nullptr ? toolbar->method("refresh") : nullptr) (*refresh)({});
}

void make_window_positions_directory(const startapp& app) {
    const std::optional<std::string> profile = profile_directory(app.runtime(), app.cusername);
    if (!profile || !host::path::is_bare_name(app.cwinmachinename)) return;
    attempt([&] {
        app.runtime().files.make_directory(host::path::join(*profile, text::trim(app.cwinmachinename)));
    });
}

void set_vat_rates_of_today(runtime::Runtime& runtime) {
    attempt([&] { e_dphset(runtime, runtime.clock.today()); });
    runtime.variables.set("u_dph1", runtime.variables.number("dph1"));
    runtime.variables.set("u_dph2", runtime.variables.number("dph2"));
}

void show_main_window(const startapp& app) {
    runtime::Runtime& runtime = app.runtime();
    const bool keeps_position = runtime.variables.flag("e_prnofs");
    if (keeps_position && runtime.has_program("winpos"))
        runtime.run_program("winpos", {"_SCREEN_" + app.ctypapl});
    runtime.screen.state = keeps_position ? runtime::WindowState::normal : runtime::WindowState::maximized;
    runtime.screen.visible = true;
}

}  // namespace

bool startapp::login() {
    if (!ask_for_log_in(*this)) {
        runtime_.screen.quit();
        return false;
    }
    if (is_application("VIRMO")) return true;

    deklar();
    runtime_.session().hide_deleted = true;
    if (text::is_blank(cusername)) {
        // The cash register also works without a user.
        if (is_application("TOLMA")) dopredstart();
        return true;
    }

    open_company_data(*this);
    dopredstart();
    refresh_toolbar(runtime_);
    make_window_positions_directory(*this);
    scrrightclick();
    set_vat_rates_of_today(runtime_);
    show_main_window(*this);
    domenu();
    return true;
}

void startapp::hang_up_toolbar() {
    expr::Variables& variables = runtime_.variables;
    if (!variables.holds("lctoolbar", Type::logical)) variables.set("lctoolbar", false);

    if (variables.flag("lctoolbar")) {
        run_if_defined("cmdkomplet");
    } else if (variables.object("otoolbar") == nullptr) {
        run_if_defined("tlbtoolbar");
        refresh_toolbar(runtime_);
    }
}

void startapp::dopredstart() {
    for (const auto& [types, program] : start_programs) {
        if (is_type(types)) return run_if_defined(program);
    }
}

void startapp::koniec(bool ciotazka, bool forced) {
    lshutdown = forced;
    if (ciotazka) {
        if (runtime::Form* form = runtime_.active_form()) return form->request_close();

        constexpr int flags = host::box::yes_no + host::box::warning + host::box::second_default;
        if (!forced && vmmessagebox(runtime_, "Chcete skutočne ukončiť prácu s programom ?", flags,
                                    "Ukončenie programu") != host::Button::yes) {
            return;
        }
    }
    runtime_.screen.end_events();
}

}  // namespace virmo::frame
