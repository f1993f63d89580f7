#pragma once

#include "platform/base/observed.h"
#include "platform/host/drive_kinds.h"
#include "suite/forms/controls.h"

namespace virmo::controls {

/// What the two pickers share: a drop-down list with pictures, which drives it offers, and the choice.
class DrivePicker : public suite::cbocombobox {
public:
    std::string defadrive;  ///< the default choice; empty for the current drive
    /// The choice: a drive letter or the code of another destination. Every assignment runs `zmenahodnoty`.
    Observed<std::string> vdrive;

    bool lcidisketa = true;    ///< removable drives are listed
    bool llokaldisk = true;    ///< fixed ones
    bool lsietdisk = true;     ///< network ones
    bool lcicdrom = true;      ///< optical ones
    bool llendisketa = false;  ///< only removable ones
    bool lftp = false;         ///< FTP is offered

    std::function<void()> zmenahodnoty;  ///< `vdrive` was assigned
    /// Asked at each fill; by default the workstation's drives.
    std::function<std::vector<host::Drive>()> list_drives;

    /// The start-up: the default becomes the choice.
    virtual void init();

protected:
    explicit DrivePicker(const host::Files& files);

    /// How an item of each kind of drive reads after its letter, and its picture. In the order of
    /// `DriveKind`.
    struct Look {
        const char* text;
        const char* picture;
    };
    /// Adds the drives that the flags allow, and gives them.
    std::vector<host::Drive> add_drives(std::string_view indent, const std::array<Look, 4>& looks);
    void add(std::string_view text, std::string_view code, std::string_view picture);

private:
    bool offers(host::DriveKind kind) const;

    const host::Files& files_;
};

/// Picks a drive or, with `lftp`, "FTP".
class drive : public DrivePicker {
public:
    explicit drive(const host::Files& files) : DrivePicker(files) {}

    /// Also fills the list.
    void init() override;
    /// Fills the list and shows `defadrive`, or else the drive before it. `vdrive` stays.
    void naplnobsah();
};

/// Picks a drive or a kind of destination.
class driven : public DrivePicker {
public:
    explicit driven(const host::Files& files);

    bool ldrives = true;   ///< drives are listed, not kinds of destination
    bool lnetdir = false;  ///< a chosen folder is offered
    bool lemail = false;   ///< e-mail
    bool lsql = false;     ///< a SQL database; like FTP, only among the kinds

    /// Fills the list; the host calls it once the flags are set. `vdrive` stays.
    void naplnlist();
};

}  // namespace virmo::controls
