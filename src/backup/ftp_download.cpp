#include <algorithm>

#include "backup/ftp_internet.h"

namespace virmo::backup {
namespace {

/// The local side of a download. The file is made only once the server has begun to deliver, so a refusal
/// leaves an older file of that name alone.
class LocalCopy {
public:
    LocalCopy(const host::Files& files, std::string_view path) : files_(files), path_(files.full(path)) {}

    bool exists() const { return file_ != nullptr; }
    bool could_not_be_created() const { return wanted_ && !exists(); }
    std::int64_t size() const { return size_; }

    void append(std::string_view block) {
        file().write(size_, block);
        size_ += std::ssize(block);
    }
    /// Returns once the copy is on the disk.
    void finish() {
        file().sync();
        files_.sync_directory(host::path::directory(path_));
    }
    void discard() {
        file_.reset();
        files_.remove(path_);
    }

private:
    host::File& file() {
        wanted_ = true;
        if (!file_) file_ = files_.open(path_, host::Access::create);
        return *file_;
    }

    const host::Files& files_;
    std::string path_;
    std::unique_ptr<host::File> file_;
    std::int64_t size_ = 0;
    bool wanted_ = false;
};

bool is_error(const FlagOrError& answer) {
    return std::holds_alternative<int>(answer);
}

/// Whether a server's name for a file can lead nowhere else, here or there.
bool is_safe(std::string_view name) {
    return host::path::is_bare_name(name) && !text::contains(name, "..");
}

bool is_hidden(std::string_view name) {
    return text::trim_view(name).starts_with('.') && name.find_first_of("/\\") == std::string_view::npos;
}

/// The entries of exactly that name or, when there is none, those whose name it begins with.
std::vector<RemoteEntry> matching(std::vector<RemoteEntry> entries, std::string_view wanted) {
    wanted = text::trim_view(wanted);
    const auto is_exact = [&](const RemoteEntry& entry) {
        return text::equal_ignoring_case(wanted, text::trim_view(entry.name));
    };
    std::erase_if(entries, [&](const RemoteEntry& entry) {
        return !is_safe(entry.name) || !text::starts_ignoring_case(wanted, text::trim_view(entry.name));
    });
    if (std::ranges::any_of(entries, is_exact)) std::erase_if(entries, std::not_fn(is_exact));
    return entries;
}

}  // namespace

bool ftp_internet::ftpgetdir(Deletion deletion) {
    const std::vector<RemoteEntry> entries = connect_and_list();
    if (entries.empty()) {
        ftp_ok = deletion == Deletion::once_all_arrived && (nerror == 0 || nerror == no_more_files);
        return false;
    }

    const bool deletes_at_once = deletion != Deletion::once_all_arrived;
    bool all_whole = true;
    for (const RemoteEntry& entry : entries) {
        if (!fetch_into_directory(entry)) return false;
        if (ftp_ok && deletes_at_once && !delete_source(entry)) return false;
        if (!ftp_ok && deletion != Deletion::file_by_file) runtime_.files.remove(local_target(entry));
        all_whole = all_whole && ftp_ok;
    }
    if (deletes_at_once) return all_whole;

    ftp_ok = all_whole;
    return all_whole &&
           std::ranges::all_of(entries, [this](const RemoteEntry& entry) { return delete_source(entry); });
}

/// The entries to download; none after a failure, which only the suite's automatic programs are not told of.
std::vector<RemoteEntry> ftp_internet::connect_and_list() {
    if (!ftpconect()) {
        if (!runtime_.program_name.starts_with("QRAB")) report_no_connection();
        return {};
    }
    std::vector<RemoteEntry> entries = list_remote_directory();
    if (entries.empty() && !runtime_.program_name.starts_with("QRABDEN")) report_no_listing();
    std::erase_if(entries, [](const RemoteEntry& entry) { return is_hidden(entry.name); });
    return entries;
}

/// False when the server refused to.
bool ftp_internet::delete_source(const RemoteEntry& entry) {
    return !ldelsourceftp || !is_error(ftpdeletefile(remote_path(entry.name)));
}

std::string ftp_internet::local_target(const RemoteEntry& entry) const {
    return host::path::join(text::trim(lctargetdir), text::lower(entry.name));
}

/// False when the run must stop; otherwise `ftp_ok` says whether the file is here.
bool ftp_internet::fetch_into_directory(const RemoteEntry& entry) {
    if (!is_safe(entry.name)) {
        nerror = static_cast<int>(net::Cause::invalid_address);
        ftp_ok = false;
        return false;
    }
    const std::string target = local_target(entry);
    if (is_error(fetch(entry, target))) return false;
    if (!ftp_ok || !ldelsourceftp || is_as_listed(entry, target)) return true;

    ftp_ok = false;
    runtime_.files.remove(target);
    return true;
}

/// A copy that is larger than the listing said comes from a file that grew meanwhile: its sender may still be
/// writing it, so what the server has must stay there.
bool ftp_internet::is_as_listed(const RemoteEntry& entry, std::string_view copy) const {
    const std::optional<host::FileStatus> status = runtime_.files.status(copy);
    return status && std::cmp_equal(status->size, entry.size);
}

bool ftp_internet::ftpgetfile() {
    const std::vector<RemoteEntry> entries = list_remote_directory();
    for (const RemoteEntry& entry : matching(entries, lcsource)) {
        if (is_error(fetch(entry, lctarget))) return false;
        if (!ftp_ok) continue;

        if (is_as_listed(entry, lctarget)) delete_source(entry);
        break;
    }
    return !entries.empty();
}

bool ftp_internet::ftpgetfilesize() {
    const std::vector<RemoteEntry> entries = list_remote_directory();
    if (entries.empty()) report_no_listing();
    for (const RemoteEntry& entry : matching(entries, lcsource)) ftpvelkost = entry.size;
    return !entries.empty();
}

FlagOrError ftp_internet::ftpgetfileex(std::string_view lcsourcefile, std::string_view lctargetfile) {
    ftp_ok = false;
    LocalCopy copy(runtime_.files, lctargetfile);
    const net::BlockHandler count = block_counter();

    const bool confirmed = succeeds([&] {
        session().download(lcsourcefile, nftpworkbuffersize, [&](std::string_view block) {
            copy.append(block);
            return count(block);
        });
        copy.finish();
    });
    if (copy.could_not_be_created()) cerrormsg = "Output file couldn't be created.";
    if (!copy.exists()) return nerror;

    if (!confirmed && lcanceldownload) copy.discard();
    ftp_ok = confirmed && copy.size() >= ftpvelkost;
    return true;
}

FlagOrError ftp_internet::fetch(const RemoteEntry& entry, std::string_view target) {
    ftpvelkost = entry.size;
    return ftpgetfileex(remote_path(entry.name), target);
}

/// The start of every download by name. Empty when the directory is, or cannot be read.
std::vector<RemoteEntry> ftp_internet::list_remote_directory() {
    ftp_ok = false;
    ftp_fulladr();
    std::vector<RemoteEntry> entries;
    aftpdir(entries, lcfulladr);
    return entries;
}

void ftp_internet::report_no_listing() {
    if (nerror != 0) {
        runtime_.dialogs.message("Chyba pri čítaní adresára, údaje nebudú prenesené...", host::box::warning,
                                 "FTP Directory Error");
    } else {
        runtime_.dialogs.message("Zdrojový adresár je prázdny, žiadne údaje nebudú prenesené...",
                                 host::box::information, "FTP prenos");
    }
}

}  // namespace virmo::backup
