/*
 * Spreads the files of the pack directory over as many diskettes as they need, and defines the
 * numbering and the list format that the reader uses too. `zapisdiskiet` chooses the files and
 * hands them to `SetWriter`, which copies them in order and closes each diskette with its list and
 * then its marker. When a file finds no room, the writer asks for another diskette, has `testfdd`
 * probe it and tries the same file again. The writer reads markers through `cpadr`, which must
 * therefore be set before it starts.
 */
#include "backup/diskettes.h"

#include <algorithm>

#include "backup/failures.h"
#include "backup/marker.h"
#include "backup/zalohy.h"

namespace virmo::backup {
namespace {

using namespace host::box;

// Space is counted in thousands of bytes.
constexpr std::uint64_t capacity = 1440;
// Kept free at each copy, because the list and the marker are written after the last file.
constexpr std::uint64_t room_for_marker_and_list = 3;

constexpr int writable = 0, write_protected = 1, missing_or_faulty = 2;

std::uint64_t need_of(const host::DirectoryEntry& file) {
    // Rounded up: 1000 bytes need 1, 1001 bytes need 2.
    return (file.size + 999) / 1000;
}

/// The archive of a company that has "TMP" in its key is no temporary file.
bool is_temporary(const host::DirectoryEntry& file) {
    // "TMP" counts anywhere in the name: XTMP1.DBF is left out, while XTMP1.CAB is written.
    return text::contains_ignoring_case(file.name, "TMP") && !host::path::matches(file.name, "*.cab") &&
           !host::path::matches(file.name, "*.zip");
}

/// Writes one set. A diskette's marker is its last file, and only the marker of the last diskette says that
/// none follows: a set that was broken off never looks complete.
class SetWriter {
public:
    explicit SetWriter(zalohy& engine)
        : engine_(engine),
          files_(engine.runtime().files),
          dialogs_(engine.runtime().dialogs),
          target_(text::trim(engine.cadrzaloha)),
          drive_(files_.full(target_).front()) {}

    bool write(const std::vector<host::DirectoryEntry>& sources) {
        // All sizes are checked before the first diskette is touched, so an oversized file costs
        // no old backup.
        if (!std::ranges::all_of(sources, [this](const auto& file) { return fits_a_diskette(file); }))
            return false;

        engine_.progress.start(std::ssize(sources));
        begin_diskette();
        for (const host::DirectoryEntry& file : sources) {
            engine_.progress.step("Disketa č. " + number_);
            // Files are not split. The one that found no room is tried again on each new diskette.
            while (!copy_if_it_fits(file)) {
                if (!change_diskette()) return false;
            }
        }
        // Reached without any sources too, which makes one diskette with an empty list and a final
        // marker.
        end_diskette(false);
        return true;
    }

private:
    bool fits_a_diskette(const host::DirectoryEntry& file) {
        if (need_of(file) <= capacity) return true;
        dialogs_.message(
            fmt::format("Veľkosť súboru {}presahuje kapacitu diskety, {}", text::upper(file.name),
                        engine_.lcipak ? "zazálohovať na disketu nie je možné..."
                                       : "skúste zálohovať s použitím komprimácie..."),
            error);
        return false;
    }

    void begin_diskette() {
        files_.make_directory(target_);
        // Withdrawn before the first copy, so that a half rewritten diskette does not pass for a
        // part of its former set.
        withdraw_marker(files_, target_);
        list_ = engine_.runtime().session().make_cursor(file_list_fields());
    }

    bool copy_if_it_fits(const host::DirectoryEntry& file) {
        const std::string name = text::upper(file.name);
        const std::string copy = host::path::join(target_, name);
        // An older copy goes first, so that its space counts as free. With 500 free, an old copy
        // of 700 and a new file of 900, there is room only after the removal.
        files_.remove(copy);
        // The need is rounded up and the free space down. A file of 200,500 bytes needs 201 + 3 =
        // 204, and 203,999 free bytes count as 203, so it goes to the next diskette.
        if (need_of(file) + room_for_marker_and_list > files_.free_space(target_) / 1000) return false;

        files_.copy(file.path, copy);
        list_->append({{"subor", name}, {"velkost", file.size}, {"disk", number_}});
        return true;
    }

    void end_diskette(bool another_follows) {
        list_->copy_to(file_list_in(target_));
        engine_.zapisoznzal(number_, another_follows);
        // Kept as read back from the diskette, to be compared with what `fault_of_diskette` reads
        // later.
        finished_.push_back(read_marker(files_, engine_.cpadr));
    }

    bool change_diskette() {
        // Comes before the number changes, so the list and marker carry the number of the diskette
        // that is still in the drive.
        end_diskette(true);
        number_ = next_diskette(number_);
        dialogs_.message(
            fmt::format("Vložte do mechaniky {} disketu,\n\rktorú označte ako záložnú disketu č. {}", drive_,
                        number_),
            warning);
        if (!dialogs_.attended()) fail(Errc::unsupported, "Nie je tu nikto, kto by vymenil disketu");

        while (const char* fault = fault_of_diskette()) {
            const std::string text =
                fmt::format("Disketa v disketovej mechanike {} {}\n\rVložíte inú disketu a vyskúšate znovu ?",
                            drive_, fault);
            // Giving up leaves the set with a last marker that says another diskette follows.
            if (dialogs_.message(text, retry_cancel + warning) != host::Button::retry) return false;
        }
        begin_diskette();
        // The step for the current file was shown under the old number, and is not repeated when
        // the copy is tried again.
        engine_.progress.cteplomer = "Disketa č. " + number_;
        return true;
    }

    /// Null when the diskette in the drive can be the next one.
    const char* fault_of_diskette() {
        const int state = engine_.testfdd(drive_);
        if (state == write_protected) return "je chránená proti zápisu.";
        if (state == missing_or_faulty) return "chýba alebo je vadná.";
        const std::optional<Marker> marker = read_marker(files_, engine_.cpadr);
        // Catches a diskette of this set that was left in or put back. One without a marker, or
        // with that of another backup, is accepted and written over.
        return marker && std::ranges::count(finished_, marker) > 0 ? "už patrí k tejto zálohe." : nullptr;
    }

    zalohy& engine_;
    const host::Files& files_;
    host::Dialogs& dialogs_;
    std::string target_;
    // Worked out from `files_` and `target_`, so it must stay declared after both.
    char drive_;
    std::string number_ = "1";
    std::unique_ptr<db::Cursor> list_;
    std::vector<std::optional<Marker>> finished_;
};

}  // namespace

bool is_on_diskette(const host::Files& files, std::string_view path) {
    return host::Files::is_removable(files.full(path).front());
}

std::string next_diskette(std::string_view number) {
    // "9" gives 10 and so "*"; "*" has no leading digits, counts as 0 and gives "1".
    const std::int64_t next = Decimal::leading(number).to_integer() + 1;
    return next <= 9 ? std::to_string(next) : "*";
}

std::string file_list_in(std::string_view directory) {
    return host::path::join(text::trim(directory), "data.inf");
}

db::Fields file_list_fields() {
    // `disk` is one character wide, which is enough for what `next_diskette` returns.
    return db::parse_fields("subor C(40), velkost N(14), disk C(1)");
}

bool zalohy::zapisdiskiet() {
    cpadr = marker_in(cadrzaloha);
    return reported(runtime_.dialogs, backup_failed, [&] {
        std::vector<host::DirectoryEntry> sources = files_.list_files(text::trim(cadrzapak));
        std::erase_if(sources, is_temporary);
        return SetWriter(*this).write(sources);
    });
}

int zalohy::testfdd(char drive) {
    using namespace std::chrono_literals;
    const std::string root = fmt::format("{}:\\", drive);
    const host::Milliseconds start = runtime_.clock.elapsed();

    bool present = false;
    bool written = false;
    attempt([&] {
        present = files_.is_directory(root);
        // If making or removing the directory throws, `present` is already set and `written` still
        // false; the states below are told apart by that.
        written = present && files_.make_directory(root + "tmp") && files_.remove(root + "tmp");
    });
    if (written) return writable;
    // A present disk that refuses the write within two seconds counts as protected. One that took
    // three counts as faulty.
    return present && runtime_.clock.elapsed() - start <= 2s ? write_protected : missing_or_faulty;
}

}  // namespace virmo::backup
