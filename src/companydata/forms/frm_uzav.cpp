/*
 * Leads a period closing through its checks, a question to the user, the archive and the derived
 * form's own work. `run` refuses early when a check fails and otherwise hands over to the base
 * form; `akcia` makes the archive and calls `uzavapl` only if that succeeded. `retval` carries the
 * result to `akcia_after`, which ends the program only after a success. With data on SQL Server
 * the test for other users and the reopening of the company fall away, and the archive is a
 * database instead of a directory.
 */
#include "companydata/forms/frm_uzav.h"

#include "frame/helpers.h"
#include "frame/startapp.h"
#include "suite/modules.h"

namespace virmo::companydata {

namespace box = host::box;

// `o_instal` is given this form and the address of its `retval`, which belongs to the base and so
// exists before it.
frm_uzav::frm_uzav(runtime::Runtime& runtime, std::string name)
    : frm_vypocet(runtime, std::move(name)), o_instal(runtime, {this, &retval}) {
    set_caption("Uzávierka");
    noznamkoniec = 2;
    lukoncipoakcii = lcidvariadky = true;
    lbl1.set_caption("Pred spustením uzávierky doporučujeme");
    lbl2.set_caption("vytvoriť záložné kópie uzatváraných údajov.");
    lbl3.set_caption("V prípade neúspechu uzávierky (napr.  výpadok prúdu)");
    lbl4.set_caption("obnovte údaje zo zálohy a vykonajte ju opäť.");
    cmdvypocet.set_caption("Uzavrieť");
}

bool frm_uzav::run() {
    if (!before_uzav()) return false;
    if (!frame::oapp(runtime()).lsql && !is_alone()) {
        frame::vmmessagebox(runtime(),
                            "Uzávierka sa nemôže uskutočniť, pretože s údajmi pracujú iní používatelia !",
                            box::error, "Kontrola výhradného prístupu");
        retval = false;
        return false;
    }
    const host::Button answer =
        frame::vmmessagebox(runtime(),
                            "POZOR !\r\n\r\nIdete uskutočniť operáciu, ktorá je nevratná !!!\r\n"
                            "Ste si skutočne istí, že chcete uzávierku vykonať ?",
                            box::warning + box::yes_no + box::second_default, "Spustenie uzávierky");
    return answer == host::Button::yes && frm_vypocet::run();
}

bool frm_uzav::is_alone() {
    // This session's own open table would also stand in the way of exclusive use. The test cursor
    // is dropped at once, so the test itself keeps nothing locked.
    session().close(cdabakont);
    return attempt([this] { session().open_private(cdabakont, db::Sharing::exclusive); });
}

bool frm_uzav::akcia() {
    // Joining with an empty name adds the closing backslash, on which the next line relies:
    // C:\FIRMA gives C:\FIRMA\ARCHIV\.
    caktpath = host::path::join(runtime().files.current_directory(), "");
    cmenoadr = caktpath + "ARCHIV\\";
    // Set up after `caktpath`, which it needs, and run on every way out of this method, also when
    // `uzavapl` throws.
    const Finally reopen([this] { return_to_company(); });

    retval = false;
    // Stays false when making the archive throws, so an error ends in the same message as a
    // refusal.
    bool archived = false;
    runtime().guarded([&] { archived = make_archive(); });
    if (archived) {
        retval = uzavapl();
    } else {
        runtime().dialogs.message("Chyba pri vytváraní archívu, uzávierka bude prerušená...", box::error,
                                  "Uzávierka");
    }
    return retval;
}

bool frm_uzav::make_archive() {
    const frame::startapp& oapp = frame::oapp(runtime());
    if (oapp.lsql) {
        cdatabase = text::trim(oapp.caktfirma);
        // One database for a module and year: FIRMA, module S and period 2403 give FIRMA_S24. The
        // directory below takes the whole period.
        cdatabarc = cdatabase + "_" + capl + text::left(cmesrok, 2);
        return o_instal.instalsql(cdatabarc, false, true);
    }
    cmenoadr.append(suite::module_of(capl).archive_code).append(cmesrok);
    // An archive of the other kind of bookkeeping would have no place for the journal.
    o_instal.ljedno = oapp.is_single_entry();
    const bool made = o_instal.instaluj(cmenoadr, true, true);
    // Whatever the result, the closing work starts in the company's directory with no tables open
    // from the archiving.
    session().close_all();
    runtime().files.change_directory(caktpath);
    return made;
}

void frm_uzav::return_to_company() {
    if (frame::oapp(runtime()).lsql) return;
    // Runs as cleanup, perhaps while another error is on its way, so its own errors are caught
    // here.
    runtime().guarded([this] {
        session().close_all();
        runtime().files.change_directory(caktpath);
        for (const std::string& database : text::list_items(suite::module_of(capl).databases))
            session().open_container(database);
    });
}

void frm_uzav::akcia_after() {
    if (!retval) return;
    runtime().dialogs.message(
        ccaptionmess + "\r\nZ dôvodu bezpečného uloženia údajov bude aplikácia bude ukončená...",
        box::information, ccaptionmess);
    noznamkoniec = 0;
    runtime().run_program("vmshutdown");
}

}  // namespace virmo::companydata
