/*
 * Provides plain versions of small programs and two forms that stored code calls by name.
 * `register_stand_ins` skips a name that the runtime already has, so what the host defined earlier
 * stays in force. The routines refer to the runtime without owning it. `vmlangini` and `ln` share
 * one `Dictionary`, a service of the runtime: the first fills it, the second reads it, and until
 * something is loaded `ln` gives its text back unchanged.
 */
#include "suite/stand_ins.h"

#include "suite/vmtabini.h"

namespace virmo::suite {
namespace {

// `at` counts from zero but the message from one: a missing `at` 1 is reported as "Argument 2 is
// missing".
const Value& argument(Arguments arguments, std::size_t at) {
    if (at >= arguments.size()) fail(Errc::invalid_argument, "Argument {} is missing", at + 1);
    return arguments[at];
}

// The fallback also replaces an argument that is not text; an empty text counts as given and is
// passed on.
std::string text_or(Arguments arguments, std::size_t at, const std::string& fallback) {
    return at < arguments.size() && arguments[at].is_text() ? arguments[at].text() : fallback;
}

Value aretaz(runtime::Runtime& runtime, Arguments arguments) {
    Array pieces(0, 1);
    for (std::string& piece : text::split(argument(arguments, 0).text(), text_or(arguments, 2, ","))) {
        pieces.elements.emplace_back(std::move(piece));
    }
    // Taken before `pieces` is moved into the variable. With "a,b,c" and no other arguments,
    // `aret` receives three elements and the result is 3. Without any piece the variable gets
    // `Array(1, 1)` instead of an empty array, while the result is 0.
    const std::size_t count = pieces.elements.size();
    runtime.variables.set_array(text_or(arguments, 1, "aret"), count == 0 ? Array(1, 1) : std::move(pieces));
    return count;
}

/// The translations of the language that was loaded last.
struct Dictionary : std::map<std::string, std::string> {};

Value vmlangini(runtime::Runtime& runtime, const std::string& language) {
    // The table is opened in a session of its own, so the caller's work areas stay as they are.
    // The guard is declared after the session and therefore ends first, switching back before the
    // session is destroyed.
    runtime::PrivateSession session(runtime);
    const runtime::SessionGuard in_session(runtime, session);
    Dictionary& dictionary = runtime.service<Dictionary>();
    // Emptied before the table is opened: if that fails, the former language is gone too and
    // labels appear untranslated.
    dictionary.clear();
    db::Cursor* table = vmtabini(runtime, "preklady");
    if (table == nullptr) return false;
    for (const db::Row& row : table->rows(db::where("jazyk", language) && db::without_deleted())) {
        // Of two rows with the same text the later one wins. The key is trimmed, as `ln` trims
        // what it looks up.
        dictionary[row.trimmed("text")] = row.trimmed("preklad");
    }
    return true;
}

/// A text in double quotes keeps them.
std::string ln(runtime::Runtime& runtime, const std::string& slovak) {
    // The quotes are taken off for the lookup and put back around the result. A length of at least
    // three leaves a lone quote and an empty pair to the plain lookup.
    if (slovak.size() > 2 && slovak.starts_with('"') && slovak.ends_with('"')) {
        return '"' + ln(runtime, slovak.substr(1, slovak.size() - 2)) + '"';
    }
    const Dictionary& dictionary = runtime.service<Dictionary>();
    const auto found = dictionary.find(text::trim(slovak));
    // An unknown text is returned with its surrounding spaces, although it was looked up without
    // them.
    return found == dictionary.end() ? slovak : found->second;
}

Value e_errhand(runtime::Runtime& runtime, Arguments arguments) {
    runtime.dialogs.message(
        fmt::format("Chyba č. {}: {}", argument(arguments, 0).integer(), argument(arguments, 1).text()),
        host::box::error, "Chyba programu");
    return true;
}

/// The pages lie in the installation's folder HTMHELP or on the web site `e_webhelp`, as `e_updhlp` says.
Value ehelpweb(runtime::Runtime& runtime, Arguments arguments) {
    const std::string topic = text::lower(text::trim(text_or(arguments, 0, "")));
    // The topic "Faktury " opens faktury.htm; one that is not a bare name, such as a path with
    // folders, opens index.htm.
    const std::string page = (host::path::is_bare_name(topic) ? topic : "index") + ".htm";

    const expr::Variables& variables = runtime.variables;
    // The value 2 chooses the installed pages, any other the web site. There an empty address
    // gives false and opens nothing.
    if (variables.number("e_updhlp") == 2) {
        const std::string path = host::path::join(variables.text("e_cesta"), "HTMHELP\\" + page);
        return runtime.programs.open_document(runtime.files.native(path));
    }
    const std::string site = text::trim(variables.text("e_webhelp"));
    return !site.empty() && runtime.programs.open_document(site + "/help/" + page);
}

/// Only a host program knows how to talk to its gateway.
Value e_sms(runtime::Runtime& runtime) {
    runtime.dialogs.message("Tento program nemá SMS bránu, správu nie je možné poslať...", host::box::warning,
                            "Poslať SMS");
    return false;
}

/// Closes the forms first, because `koniec` would close one of them instead of ending. A form that refuses
/// keeps the program running.
Value vmshutdown(runtime::Runtime& runtime) {
    while (runtime::Form* form = runtime.active_form()) {
        form->request_close();
        // After the request the pointer is only compared, not followed, because the form may no
        // longer exist. The same form still being active means that it refused; without this test
        // the loop would not end.
        if (runtime.active_form() == form) return false;
    }
    return runtime.session().evaluate("oapp.koniec(.T., .T.)");
}

}  // namespace

void register_stand_ins(runtime::Runtime& runtime) {
    const std::pair<std::string_view, Routine> programs[] = {
        {"aretaz", [&](Arguments arguments) { return aretaz(runtime, arguments); }},
        {"lncap", [](Arguments arguments) { return argument(arguments, 0); }},
        {"vmlangini", [&](Arguments arguments) { return vmlangini(runtime, argument(arguments, 0).text()); }},
        {"ln", [&](Arguments arguments) { return ln(runtime, argument(arguments, 0).text()); }},
        {"q_winxasc", [](Arguments arguments) { return text::unaccented(argument(arguments, 0).text()); }},
        {"e_errhand", [&](Arguments arguments) { return e_errhand(runtime, arguments); }},
        {"ehelpweb", [&](Arguments arguments) { return ehelpweb(runtime, arguments); }},
        {"vmshutdown", [&](Arguments) { return vmshutdown(runtime); }},
        {"onshutdown", [&](Arguments) { return runtime.session().evaluate("oapp.koniec(.T.)"); }},
    };
    for (const auto& [name, program] : programs) {
        if (!runtime.has_program(name)) runtime.define_program(name, program);
    }
    if (!runtime.has_form("e_sms")) runtime.define_form("e_sms", [&](Arguments) { return e_sms(runtime); });
    // Without a form to choose in, a new VAT record takes the type that was proposed.
    if (!runtime.has_form("u_dphprid")) {
        runtime.define_form("u_dphprid", [](Arguments arguments) { return text_or(arguments, 0, ""); });
    }
}

}  // namespace virmo::suite
