// The start-up and the shut-down.

#include "frame/startapp.h"

#include "frame/directories.h"
#include "frame/getsystem.h"
#include "frame/global_defaults.h"
#include "frame/named_programs.h"
#include "frame/self_update.h"
#include "frame/session_log.h"
#include "platform/db/variable_file.h"
#include "platform/host/version_resource.h"
#include "platform/report/barcode/generator.h"
#include "suite/stand_ins.h"
#include "suite/vmtabini.h"

namespace virmo::frame {

namespace {

// Packed as red + 256 * green + 65536 * blue: 192 + 59648 + 16580608 = 16640448.
constexpr int grid_highlight = 16640448;  // red 192, green 233, blue 253

void load_libraries(runtime::Runtime& runtime) {
    // A `vmtabini` that the host has already registered is kept.
    if (!runtime.has_program("vmtabini")) suite::register_vmtabini(runtime);
    suite::register_stand_ins(runtime);
    register_programs(runtime);
}

void take_machine_facts(startapp& app) {
    getsystem system(app.runtime());
    // Called for what it leaves in `cfontmessage`, which is read further down. In the same way the
    // machine name must be known before `cdirhwprofil` is built from it: "PC7" gives
    // `hwprofily\PC7` under the installation.
    system.getsysfont();
    app.cwinusername = system.getusername();
    app.cwinmachinename = system.getcomputername();
    app.cwindefaultprinter = system.getdefaultprinter();
    app.cwintempadr = system.getwintempdir();
    app.csysfont = system.cfontmessage;
    app.nsyspruh = system.getsyscolor(host::MachineFacts::highlight_colour);
    app.sql_client = system.getnativeclient();
    app.cdirhwprofil = in_installation(app.runtime(), "hwprofily\\" + text::trim(app.cwinmachinename));
}

/// Payroll prints no codes.
void make_barcode_generators(const startapp& app) {
    // `is_application` compares beginnings and ignores case, so "M" shuts out every application
    // whose name starts with that letter.
    if (app.is_application("TORK") || app.is_application("M")) return;

    runtime::Runtime& runtime = app.runtime();
    const std::string folder = app.cwintempadr.empty() ? app.cdirhwprofil : app.cwintempadr;
    const auto make = [&](std::string_view variable, barcode::Symbology symbology) {
        // An object already in the variable is kept, so a second application object in the same
        // runtime reuses the generators.
        if (runtime.variables.object(variable) != nullptr) return;
        runtime.variables.set_object(variable,
                                     std::make_shared<barcode::Generator>(runtime.files, folder, symbology));
    };
    make("lofbc", barcode::Symbology::code128);
    make("pofbc", barcode::Symbology::qr);
}

/// The export drive, the printers and the update setting, as the settings forms saved them. Later files win.
void restore_saved_settings(const startapp& app) {
    runtime::Runtime& runtime = app.runtime();
    const auto restore = [&](const std::string& path) {
        // Each file has its own `attempt`: one that is missing or damaged does not keep the next
        // from being read.
        attempt([&] { db::restore_variables(db::load_variables(runtime.files, path), runtime.variables); });
    };

    for (const std::string& directory : {getsystem(runtime).getwinsysdir(), app.cdirhwprofil}) {
        if (directory.empty()) continue;
        restore(host::path::join(directory, "e_expdrive.mem"));
        restore(host::path::join(directory, "e_eprinters.mem"));
    }
    restore(in_installation(runtime, "e_updwar.mem"));

    expr::Variables& variables = runtime.variables;
    // Must follow the files above, since any of them may fill `e_expdrive`; only a drive still
    // blank falls back to `e_mech`.
    if (text::is_blank(variables.text("e_expdrive"))) variables.set("e_expdrive", variables.text("e_mech"));
}

// Without a program file both version properties keep their values. The date is that of the file's
// last change; the number comes from its version resource, and `caktver_cis` stays as it was when
// there is none.
void take_program_version(startapp& app) {
    const host::Files& files = app.runtime().files;
    const std::optional<std::string> program = files.find(app.runtime().program_name + ".exe");
    if (!program) return;

    if (const std::optional<host::FileStatus> file = files.status(*program))
        app.caktver_dat = file->modified.date();
    const std::string version =
        host::read_version_resource(files, *program).value_or(host::VersionResource()).file_version;
    if (!version.empty()) app.caktver_cis = text::left(version, 5) + "." + text::mid(version, 5);
}

void locate_help(startapp& app) {
    const runtime::Runtime& runtime = app.runtime();
    if (!runtime.files.find("ehelpweb.exe")) return;

    app.lwebhelp = true;
    // Reads `e_updhlp` and `e_webhelp`, so the settings must be declared and restored by now. The
    // value 2 selects the help pages in the installation directory, any other the web address.
    app.chelpdir = runtime.variables.number("e_updhlp") == 2
                       ? "file://" + in_installation(runtime, "HTMHELP\\")
                       : text::trim(runtime.variables.text("e_webhelp")) + "/help";
}

void install_handlers(runtime::Runtime& runtime) {
    runtime.variables.set("lerror", true);
    // The handlers capture the runtime and not the application object, so they hold no pointer to
    // it that could dangle. `shut_down` takes back only the second one.
    runtime.error_handler = [&runtime](const Error& error) {
        runtime.run_program("e_errhand", {error.number(), error.what()});
    };
    runtime.shutdown_handler = [&runtime] { runtime.run_program("vmshutdown"); };
}

}  // namespace

startapp::startapp(runtime::Runtime& runtime, std::string application)
    : runtime_(runtime), session_log_(std::make_unique<SessionLog>(*this)) {
    caktappl = std::move(application);
    if (caktappl.empty()) caktappl = runtime.program_name;
    expose_on(*this);
    expose_operations();
    start_up();
    // Published last, so code that runs during the start-up cannot find this object through `oapp`
    // and has to be handed it. If the start-up throws, the variable is never set and the
    // destructor does not run.
    runtime_.variables.set_object("oapp", *this);
}

startapp::~startapp() {
    // No exception may leave a destructor. The shut-down runs while `oapp` still leads here;
    // afterwards the variable is released only if it has not passed to another application object.
    attempt([&] { shut_down(); });
    if (find_oapp(runtime_) == this) runtime_.variables.release("oapp");
}

// The order matters. The defaults are declared before the settings are read over them, the machine
// facts give the folders for the barcodes and the saved settings, and `setup` needs `e_centur`.
// Only a step inside `attempt` is skipped when it fails; an error from another one leaves the
// constructor.
void startapp::start_up() {
    load_libraries(runtime_);
    runtime_.screen.caption = "VIRMO pre Windows";
    runtime_.files.search_path = {"FORMS", "PROGRAMY", "KNIZNICE",  "OBRAZKY",
                                  "MENUS", "ZOSTAVY",  "DBVMTABINI"};
    attempt([&] { runtime_.session().close_all(); });

    declare_global_defaults(runtime_);
    take_machine_facts(*this);
    scan_keyboard_layouts();
    attempt([&] { deklarpublic("VIRMOINI"); });
    make_barcode_generators(*this);
    restore_saved_settings(*this);
    attempt([&] { take_program_version(*this); });
    attempt([&] { apply_pending_update(runtime_); });

    setup();
    nwinpruh = grid_highlight;
    attempt([&] { locate_help(*this); });
    install_handlers(runtime_);
}

void startapp::setup() {
    const bool is_western = runtime_.service<host::MachineFacts>().oem_code_page == 850;
    // Replaces the whole set of formats, so a member not named here falls back to its default.
    // Code page 850 selects the general collation, any other the Slovak one.
    runtime_.formats = {
        .date_style = DateStyle::german,
        .century = runtime_.variables.flag("e_centur"),
        .point = '.',
        .decimals = 2,
        .currency = " Sk",
        .null_text = "",
        .collation = is_western ? Collation::general : Collation::slovak,
    };
}

void startapp::close_forms() {
    // A form may refuse for ever.
    constexpr int patience = 100;
    // The limit counts requests, not forms: three willing forms take three rounds. One that keeps
    // refusing while active uses up the rest, and the forms behind it stay open.
    for (int asked = 0; asked < patience && runtime_.active_form() != nullptr; ++asked) {
        runtime_.active_form()->request_close();
    }
}

void startapp::shut_down() {
    expr::Variables& variables = runtime_.variables;
    runtime_.guarded([&] { close_forms(); });
    // The forms close while the company is still open. The timer goes before `zavrifirmu`, so that
    // no tick looks for messages or starts a forced end in the middle of the closing.
    variables.release("tmrapl");
    zavrifirmu();

    for (const std::string_view display : {"oexdisp", "oexdisp2"}) variables.release(display);
    // The orderly end is already under way, so `vmshutdown` must not be started on top of it.
    runtime_.shutdown_handler = nullptr;
    if (!variables.flag("lciniesamapp") && !variables.flag("lctoolbar", true)) variables.release("otoolbar");
    // The toolbar and the forms may have searched for users, and left the directory of a company current.
    runtime_.guarded([&] { runtime_.session().close("userfind"); });
    runtime_.guarded([&] { runtime_.files.change_directory(in_installation(runtime_, "")); });
    variables.release("oscrrclick");
}

void startapp::run_if_defined(std::string_view program) {
    if (runtime_.has_program(program)) runtime_.run_program(program);
}

startapp& oapp(const runtime::Runtime& runtime) {
    startapp* app = find_oapp(runtime);
    if (app == nullptr) fail(Errc::unknown_name, "The program has no application object oapp");
    return *app;
}

// The defaults are one static object and stay valid to the end of the program. A reference to a
// real application's properties is good only while that application lives.
const AppProperties& oapp_or_defaults(const runtime::Runtime& runtime) {
    static const AppProperties defaults;
    const startapp* app = find_oapp(runtime);
    return app != nullptr ? *app : defaults;
}

}  // namespace virmo::frame
