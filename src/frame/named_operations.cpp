// The operations of the application object as stored commands call them: `oapp.nacitini("FIRMA")`.

#include "frame/passed.h"
#include "frame/startapp.h"

namespace virmo::frame {

namespace {

// The place is the third argument, after the flag: `nacitini("FIRMA", .T., 2)` gives 2. Left out
// or not a number, it counts as 1.
SettingsPlace place_of(Passed in) {
    return static_cast<SettingsPlace>(in.integer(2, 1));
}

// The mere presence of an argument rules out the whole setup. The comparison heeds case: "virmo"
// at the start gives `settings_only`, while "VIRMO", a number or a logical gives
// `without_session_record`.
CompanySetup extent_of(Passed in) {
    if (!in.has(0)) return CompanySetup::whole;
    return in.text(0, "").starts_with("virmo") ? CompanySetup::settings_only
                                               : CompanySetup::without_session_record;
}

// Nothing when the argument is left out; one that is present must be a text, or `text` throws.
std::optional<std::string> optional_text(Passed in) {
    return in.has(0) ? std::optional(in.text(0)) : std::nullopt;
}

// Only a text names a year: "2023" gives 2023, but the number 2023 gives nothing, just like a
// missing argument, which arrives as false.
std::optional<int> year_of(Passed in) {
    if (!in[0].is_text()) return std::nullopt;
    return value_as<int>(Decimal::leading(in.text(0)));
}

}  // namespace

void startapp::expose_operations() {
    // `routine` makes an operation without a result give true to the calling command. The routines
    // capture `this`, so they may be called only while the application object lives.
    const auto offer = [this](std::string_view name, auto call) { expose_method(name, routine(call)); };

    offer("setup", [this](Passed) { setup(); });
    // The suite's programs call it at their end; the shut-down leaves it nothing to do.
    offer("cleanup", [](Passed) { return true; });

    offer("login", [this](Passed) { return login(); });
    offer("dopredstart", [this](Passed) { dopredstart(); });
    offer("domenu", [this](Passed) { domenu(); });
    offer("scrrightclick", [this](Passed) { scrrightclick(); });
    // The second argument counts by its presence, not its value: `koniec(.F., .F.)` passes false
    // and true.
    offer("koniec", [this](Passed in) { koniec(in.flag(0), in.has(1)); });

    offer("do_message",
          [this](Passed in) { do_message(in.text(0), in.has(1) ? std::optional(in[1]) : std::nullopt); });
    offer("about", [this](Passed) { about(); });
    // Any argument, even false, turns the switch on. The same goes for `prihlasuser` and
    // `odhlasuser`, whereas `pakuj` looks at the value.
    offer("actikeylayout", [this](Passed in) { actikeylayout(in.has(0)); });
    offer("aktivujhelp", [this](Passed in) { aktivujhelp(optional_text(in)); });
    offer("gowebhelp", [this](Passed in) { gowebhelp(optional_text(in)); });
    offer("pakuj", [this](Passed in) { pakuj(in.flag(0)); });
    offer("pakujkontrola", [this](Passed) { return pakujkontrola(); });
    offer("saveenv", [this](Passed) { saveenv(); });
    offer("restoreenv", [this](Passed) { restoreenv(); });

    // A part that is missing or not a text becomes empty instead of raising an error, here and in
    // `zapiscislo`.
    offer("pridajcislo",
          [this](Passed in) { pridajcislo(in.text(0, ""), in.text(1, ""), in.text(2, ""), in.text(3, "")); });
    offer("zapiscislo",
          [this](Passed in) { zapiscislo(in.text(0, ""), in.text(1, ""), in.text(2, ""), in.text(3, "")); });

    offer("deklarpublic", [this](Passed in) { return deklarpublic(in.text(0)); });
    // The arguments arrive in another order than the method takes them: name, flag, place.
    offer("nacitini", [this](Passed in) { nacitini(in.text(0), place_of(in), in.flag(1)); });
    offer("zapisini", [this](Passed in) { zapisini(in.text(0), place_of(in)); });
    offer("deklar", [this](Passed) { deklar(); });
    offer("deklarkasy", [this](Passed) { deklarkasy(); });
    offer("desifruj", [this](Passed in) { desifruj(in.text(0)); });

    offer("setfirma", [this](Passed in) { setfirma(extent_of(in)); });
    offer("uobd_zackon", [this](Passed in) { uobd_zackon(year_of(in)); });
    offer("zavrifirmu", [this](Passed) { zavrifirmu(); });

    offer("prihlasuser", [this](Passed in) { prihlasuser(in.has(0)); });
    offer("odhlasuser", [this](Passed in) { odhlasuser(in.has(0)); });
    offer("fa_lock", [this](Passed) { fa_lock(); });
    offer("fa_unlock", [this](Passed) { fa_unlock(); });
    offer("fa_checklock", [this](Passed) { return fa_checklock(); });
    // Only the recipient is required as a text. The status falls back to 0 and the message to an
    // empty text.
    offer("sendmessage", [this](Passed in) { sendmessage(in.integer(0, 0), in.text(1), in.text(2, "")); });
}

}  // namespace virmo::frame
