#include "frame/forms/forms.h"

#include "frame/forms/about.h"
#include "frame/forms/e_aktlog.h"
#include "frame/forms/e_login.h"
#include "frame/forms/e_message.h"
#include "frame/forms/pakujkontrola.h"
#include "frame/forms/toolbar.h"
#include "frame/forms/virmoini.h"
#include "platform/gui/main_window.h"
#include "suite/forms/frm_tepl.h"
#include "suite/forms/winpos.h"

namespace virmo::frame {
namespace {

/// Starts the menu bar anew; the application's menu program adds its own menus after these.
void show_system_menu(runtime::Runtime& runtime) {
    const auto opening = [&runtime](const char* form) {
        return [&runtime, form] { runtime.open_form(form); };
    };
    const runtime::Menu system{
        {"Poslať &správu", opening("e_aktlog"), "send"},
        {"&Prostredie", opening("virmoini"), "preferences"},
        {},
        {"&Koniec", [&runtime] { oapp(runtime).koniec(true); }, "exit"},
    };
    const runtime::Menu help{
        {"&Pomocník", [&runtime] { oapp(runtime).gowebhelp(); }},
        {"&O aplikácii", [&runtime] { oapp(runtime).about(); }},
    };
    runtime.screen.menu_bar =
        runtime::Menu{{.caption = "&Systém", .items = system}, {.caption = "&Pomoc", .items = help}};
}

/// Gives the main window its saved place, and has that saved again when the program ends.
void keep_main_window_place(runtime::Runtime& runtime, std::string_view key) {
    gui::MainWindow* main = gui::MainWindow::of(runtime);
    if (main == nullptr) return;
    suite::winpos keeper(runtime, *main, key);
    keeper.restorewindpos();
    main->before_end = [keeper] { keeper.savewindpos(); };
}

}  // namespace

void register_forms(runtime::Runtime& runtime, bool lencrypt) {
    runtime.define_form("e_login", [&runtime, lencrypt](Arguments arguments) {
        return e_login(runtime, lencrypt).run_modal(arguments);
    });
    gui::define_form<e_message>(runtime, "e_message");
    gui::define_form<e_aktlog>(runtime, "e_aktlog");
    gui::define_form<virmoini>(runtime, "virmoini");
    gui::define_form<about>(runtime, "about");
    gui::define_form<pakujkontrola>(runtime, "pakujkontrola");
    suite::register_frm_tepl(runtime);

    const auto define = [&runtime](std::string_view name, auto program) {
        runtime.define_program(name, [program](Arguments arguments) {
            program(arguments);
            return Value(true);
        });
    };
    define("systemm", [&runtime](Arguments) { show_system_menu(runtime); });
    // Every single-entry company asks for this menu, also in a program that has no bars to put into it.
    define("jucetm", [](Arguments) {});
    define("tlbtoolbar", [&runtime](Arguments) { show_toolbar(runtime); });
    define("winpos", [&runtime](Arguments arguments) {
        keep_main_window_place(runtime, gui::text_argument(arguments, 0).value_or("_SCREEN_"));
    });
}

}  // namespace virmo::frame
