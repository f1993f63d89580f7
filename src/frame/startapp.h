#pragma once

#include "frame/app_properties.h"
#include "platform/runtime/runtime.h"

namespace virmo::frame {

class SessionLog;

/// Where a settings file lies. The numbers are the suite's.
enum class SettingsPlace {
    current_directory = 1,
    installation,
    user,          ///< the user's profile directory
    machine,       ///< this machine's directory
    user_company,  ///< the company's directory in the user's profile; a write goes to the current directory
};

/// How much of `setfirma` runs.
enum class CompanySetup { whole, without_session_record, settings_only };

/// The application object: the first thing that a program of the suite makes and the last that it ends.
/// For as long as it lives it is the runtime's variable `oapp`.
class startapp : public Object, public AppProperties {
public:
    /// Prepares the environment: the variables with their defaults, the facts of the machine, the system
    /// settings, a pending update and the handlers. A step that fails is skipped. The current directory is
    /// taken as the installation directory unless `e_cesta` names one. The application is by default named
    /// like the program.
    explicit startapp(runtime::Runtime& runtime, std::string application = {});
    /// The orderly shut-down: closes the forms and the company and logs the session off.
    ~startapp() override;

    runtime::Runtime& runtime() const { return runtime_; }

    /// Whether the application's name begins with this one.
    bool is_application(std::string_view name) const { return text::starts_ignoring_case(caktappl, name); }
    /// Whether the application's type is one of these letters.
    bool is_type(std::string_view letters) const {
        return !ctypapl.empty() && letters.find(ctypapl.front()) != std::string_view::npos;
    }
    bool is_single_entry() const { return runtime_.variables.text("druc").starts_with('J'); }

    /// Asks the open forms to close, one after another, and gives up on one that keeps refusing.
    void close_forms();

    /// Applies the runtime settings: date format, decimals and collation.
    void setup();

    // An interactive program.

    /// Shows the log-in form and starts the application: its settings, database, start program, main window
    /// and menus. False when the user gave up; the program is then to end.
    bool login();
    /// Runs the start program of the application type, when the host has defined one.
    void dopredstart();
    /// Builds the menu bar: the system menu, then the application's.
    void domenu();
    /// Builds the shortcut menu of the main window.
    void scrrightclick();
    /// Ends the event loop. With `ciotazka` an open form is asked to close instead, and without one the user
    /// is asked first, unless the end is `forced`.
    void koniec(bool ciotazka = false, bool forced = false);

    // Small services for the forms.

    /// Opens a form by its name, with at most one argument.
    void do_message(std::string_view cform, const std::optional<Value>& cpar1 = {});
    /// Shows the About dialog.
    void about();
    /// Switches the keyboard to the regional or to the English layout.
    void actikeylayout(bool regional = false);
    /// Makes that file, by default `chelpfile`, the program's help; one that does not exist switches help
    /// off.
    void aktivujhelp(const std::optional<std::string>& lchelpfile = {});
    /// Opens the web help on a topic, by default that of the active form.
    void gowebhelp(std::optional<std::string> lcpage = {});
    /// Removes the deleted rows of the current table for good, with `ciotazka` after a question. A table in
    /// use elsewhere stays as it is.
    void pakuj(bool ciotazka = false);
    /// The question of `pakuj`; true to go ahead.
    bool pakujkontrola();
    /// Saves the date settings into `envstart.mem` in the current directory.
    void saveenv();
    /// Takes the date format back from there.
    void restoreenv();

    // Numbering without reservations. `cktalias` is the numbered table, by default the active form's. Its
    // template row is the one in the catalogue, or the row of `cpredloha` whose field `cpole` holds `ckey`.

    /// Gives the table's current row its primary key, which is then used up, and its next numbers.
    void pridajcislo(std::string_view cktalias = {}, std::string_view cpole = {},
                     std::string_view cpredloha = {}, std::string_view ckey = {});
    /// After the save: stores the row's numbers as the template's last ones.
    void zapiscislo(std::string_view cktalias = {}, std::string_view cpole = {},
                    std::string_view cpredloha = {}, std::string_view ckey = {});

    // Settings sets.

    /// Declares the variables of a set with their defaults and reads its files over them. False when its
    /// definition table cannot be opened.
    bool deklarpublic(std::string_view menoinidbf);
    /// Reads one settings file into the variables that exist. `llcisifra` deciphers the file first.
    void nacitini(std::string_view lcktore, SettingsPlace nkdezapis = SettingsPlace::current_directory,
                  bool llcisifra = false);
    /// Writes the variables that differ from their defaults. The definition table is the one that `cdabaini`
    /// names; when that is empty it becomes `lcktore`, and stays so until the caller empties it.
    void zapisini(std::string_view lcktore, SettingsPlace nkdezapis = SettingsPlace::current_directory);
    /// Declares the program's own set and those of the application type.
    void deklar();
    /// Takes the settings of this computer's cash register from `s_kasy`.
    void deklarkasy();
    /// Deciphers a file in place; a plain one stays as it is.
    void desifruj(std::string_view path);

    // The company.

    /// Sets up the company whose directory is current: its settings, the session record and the code widths.
    void setfirma(CompanySetup extent = CompanySetup::whole);
    /// Sets the accounting period, the working period and `e_rok`: for that year, or else for today.
    void uobd_zackon(std::optional<int> c_rok = {});
    /// Closes the company, goes back to the installation directory and logs the session off.
    void zavrifirmu();

    // The session log and messages between sessions.

    /// Records the log-in of this session, or with `lenzmena` only a change of its user.
    void prihlasuser(bool lenzmena = false);
    /// Logs the session off; `lctimeout` says that it was for inactivity.
    void odhlasuser(bool lctimeout = false);
    /// Marks this session as invoicing.
    void fa_lock();
    /// Takes the invoicing mark back.
    void fa_unlock();
    /// Whether another live session is invoicing; the user is told so.
    bool fa_checklock();
    /// Stores a message for the session `cidlogin`. Status 0 shows the text, 1 ends that session's program
    /// after three minutes, 3 at once.
    void sendmessage(int lnstatus, std::string_view cidlogin, std::string_view lcmessage);

private:
    void start_up();
    void shut_down();
    void expose_operations();
    void scan_keyboard_layouts();
    void hang_up_toolbar();
    /// For the programs that an application may well do without.
    void run_if_defined(std::string_view program);

    runtime::Runtime& runtime_;
    std::unique_ptr<SessionLog> session_log_;
};

/// The runtime's application object; null in a program that has none.
inline startapp* find_oapp(const runtime::Runtime& runtime) {
    return runtime.variables.object<startapp>("oapp");
}
/// The same for code that cannot work without it. Throws `unknown_name`.
startapp& oapp(const runtime::Runtime& runtime);
/// For code that only reads it: without an application object, every property has its default.
const AppProperties& oapp_or_defaults(const runtime::Runtime& runtime);

}  // namespace virmo::frame
