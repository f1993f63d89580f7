/*
 * Fills drop-down lists with drives and other destinations and keeps the choice in `vdrive`. The
 * user's pick goes from `on_change` into `vdrive`, whose assignment then calls the host's
 * `zmenahodnoty`; `init` assigns it too. Both lists get their drives through `add_drives`, which
 * asks `list_drives` anew at each fill and drops the kinds that the flags exclude.
 */
#include "controls/forms/drive_pickers.h"

#include "platform/base/text.h"
#include "platform/gui/pictures.h"

namespace virmo::controls {

DrivePicker::DrivePicker(const host::Files& files) : files_(files) {
    setSizeAdjustPolicy(AdjustToContents);
    list_drives = [this] { return host::drives_with_kinds(files_); };
    on_change = [this] { vdrive = value(); };
    vdrive.on_assign = [this](const std::string&) {
        if (zmenahodnoty) zmenahodnoty();
    };
}

void DrivePicker::init() {
    if (text::is_blank(defadrive)) defadrive = text::upper(files_.current_directory().substr(0, 1));
    vdrive = defadrive;
}

// `llendisketa` shuts out the other kinds but does not switch removable drives on: with
// `lcidisketa` off as well, no drive is offered.
bool DrivePicker::offers(host::DriveKind kind) const {
    switch (kind) {
        case host::DriveKind::removable: return lcidisketa;
        case host::DriveKind::fixed: return llokaldisk && !llendisketa;
        case host::DriveKind::remote: return lsietdisk && !llendisketa;
        case host::DriveKind::optical: return lcicdrom && !llendisketa;
    }
    return false;
}

std::vector<host::Drive> DrivePicker::add_drives(std::string_view indent, const std::array<Look, 4>& looks) {
    std::vector<host::Drive> drives = list_drives();
    std::erase_if(drives, [this](const host::Drive& drive) { return !offers(drive.kind); });
    for (const auto& [letter, kind] : drives) {
        // The kind's number is the index, so each table must follow the order of `DriveKind`.
        const Look& look = looks.at(static_cast<std::size_t>(kind));
        add(fmt::format("{}{}{}", indent, letter, look.text), std::string(1, letter), look.picture);
    }
    return drives;
}

void DrivePicker::add(std::string_view text, std::string_view code, std::string_view picture) {
    add_item(text, code, gui::icon(files_, picture));
}

void drive::init() {
    DrivePicker::init();
    naplnobsah();
}

void drive::naplnobsah() {
    clear();
    const auto drives = add_drives("", {{{":  disketa", "drvfl"},
                                         {":  lokálny disk", "drive"},
                                         {":  sieťový disk", "drvnet"},
                                         {":  CD ROM", "drvcd"}}});
    if (lftp) add("FTP (Internet)", "FTP", "ftpin");

    // FTP was added last, hence the last index.
    if (defadrive == "FTP") return setCurrentIndex(lftp ? count() - 1 : 0);
    const char wanted = text::upper(defadrive).c_str()[0];
    // Needs the drives in order of letter. With A, C and E listed and D wanted, two letters are
    // not above D, so index 1, C, is shown. If there is none, the maximum gives the first item.
    const auto up_to_wanted =
        std::ranges::count_if(drives, [&](const host::Drive& one) { return one.letter <= wanted; });
    setCurrentIndex(std::max(static_cast<int>(up_to_wanted) - 1, 0));
}

driven::driven(const host::Files& files) : DrivePicker(files) {
    defadrive = "C";
    vdrive = defadrive;
}

void driven::naplnlist() {
    // Read before `clear` empties the list, so that a refill keeps the user's choice.
    const std::string chosen = value();
    clear();
    if (ldrives) {
        const auto drives = add_drives(" ", {{{": výmenný disk", "drive_fddxp.bmp"},
                                              {": lokálny disk", "drive_hddxp.bmp"},
                                              {": sieťový disk", "drive_netxp.bmp"},
                                              {": CD ROM", "drive_cdxp.bmp"}}});
        // A fixed drive D that is offered replaces the default, even one set by the host, but not
        // a choice already made.
        if (std::ranges::count(drives, host::Drive{'D', host::DriveKind::fixed}) > 0) defadrive = "D";
    }

    const struct {
        bool offered;
        const char *text, *code, *picture;
    } destinations[] = {
        {lcidisketa && !ldrives, " Výmenný disk", "Disketa_", "drive_fddxp.bmp"},
        {lsietdisk && !ldrives, " Sieťová aplikácia", "HDISK_", "drive_netxp.bmp"},
        {lnetdir, ldrives ? " ... vybraná zložka" : " Vybraná zložka", "DIR_", "drive_dirnet.bmp"},
        {lemail, " Elektronická pošta", "Internet_", "send.bmp"},
        {lftp && !ldrives, " FTP", "FTP_", "internet.bmp"},
        {lsql && !ldrives, " SQL databáza", "SQL_", "externaldatabase.bmp"},
    };
    for (const auto& destination : destinations) {
        if (destination.offered) add(destination.text, destination.code, destination.picture);
    }
    set_value(chosen.empty() ? defadrive : chosen);
}

}  // namespace virmo::controls
