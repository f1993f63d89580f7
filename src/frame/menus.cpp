// The menu bar and the shortcut menu of the main window.

#include "frame/startapp.h"

namespace virmo::frame {

namespace {

// The bars are added behind whatever the menu already holds. Their actions run later and capture
// the runtime by reference, so it must outlive the menu; `form` is kept as a bare pointer, which
// suits the string literals passed here.
void add_standard_bars(startapp& app, runtime::Menu& menu) {
    runtime::Runtime& runtime = app.runtime();
    const auto opening = [&runtime](const char* form) {
        return [&runtime, form] { runtime.open_form(form); };
    };
    const runtime::MenuItem separator;
    const Value* sms_gateway = runtime.variables.find("e_smstyp");

    if (!menu.empty()) menu.push_back(separator);
    menu.push_back({"Obnova menu", [&runtime] { oapp(runtime).domenu(); }});
    menu.push_back(separator);
    menu.push_back({"Poslať správu", opening("e_aktlog"), "send"});
    // Decided while the menu is built, so a change of `e_smstyp` shows at the next right click.
    if (sms_gateway != nullptr && !sms_gateway->is_empty())
        menu.push_back({"Poslať SMS", opening("e_sms"), "send"});
    menu.push_back(separator);
    menu.push_back({"Prostredie", opening("virmoini"), "preferences"});
    menu.push_back(separator);
    menu.push_back({"Koniec", [&runtime] { runtime.run_program("onshutdown"); }});
}

}  // namespace

void startapp::domenu() {
    // Must come before the last line, which runs `cappmenu`. The new name stays, so
    // `scrrightclick` then looks for "JUCETMscr".
    if (text::starts_ignoring_case(caktdbc, "UCTY") && is_single_entry()) cappmenu = "JUCETM";
    if (!runtime_.program_name.starts_with("VIRMO")) run_if_defined("SYSTEMM");
    if (!text::is_blank(cappmenu)) runtime_.run_program(text::trim(cappmenu));
}

void startapp::scrrightclick() {
    runtime::Menu& menu = runtime_.screen.shortcut_menu;
    menu.clear();
    runtime_.variables.set("aktbar", 0);

    // The application's own bars come first.
    if (!text::is_blank(cappmenu))
        attempt([&] { run_if_defined(host::path::stem(text::trim(cappmenu)) + "scr"); });
    add_standard_bars(*this, menu);
    // Separators count too: without bars of the application's own this is 7, or 8 with the SMS
    // bar.
    runtime_.variables.set("aktbar", menu.size());
    run_if_defined("e_scrrclick");
}

}  // namespace virmo::frame
