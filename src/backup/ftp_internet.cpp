// The client's connection, its listings and its progress.

#include "backup/ftp_internet.h"

namespace virmo::backup {
namespace {

// A network failure is numbered by its cause, any other error by its own number; both end up in
// `nerror`.
int number_of(const Error& error) {
    const auto* failure = dynamic_cast<const net::Failure*>(&error);
    return failure != nullptr ? static_cast<int>(failure->cause()) : error.number();
}

std::string without_trailing_slash(std::string path) {
    if (path.ends_with('/')) path.pop_back();
    return path;
}

// Null when no form is active or the active one has no progress bar, so transfers also run without
// any display.
runtime::Progress* active_progress(const runtime::Runtime& runtime) {
    return runtime.active_form() != nullptr ? runtime.active_form()->progress : nullptr;
}

}  // namespace

// The two handlers turn plain assignments into progress: setting `ftpvelkost` sets the bar's
// total, setting `ftpprenesene` its position. They look up the active form at each assignment, so
// the bar follows a change of form.
ftp_internet::ftp_internet(runtime::Runtime& runtime)
    : httpserver(runtime.variables.text("e_updweb")), runtime_(runtime) {
    ftpvelkost.on_assign = [this](std::int64_t total) {
        if (auto* progress = active_progress(runtime_)) progress->nteplomercelkom = total;
    };
    ftpprenesene.on_assign = [this](const std::string& digits) {
        if (auto* progress = active_progress(runtime_))
            progress->nteplomer = Decimal::leading(digits).to_integer();
    };
}

bool ftp_internet::ftpconect() {
    const std::string old_server = text::trim(runtime_.variables.text("e_updold"));
    if (!old_server.empty() && text::contains(lcserver, old_server)) lpassive = false;
    // Naming a proxy overrides whatever way was chosen before, and the choice stays in the
    // property for later connections.
    if (!text::is_blank(lcproxy)) nhttpconnecttype = through_proxy;
    // The result is not needed: the connection is tried in either case, and its own failure is
    // what counts.
    if (dials()) dial();

    try {
        // `emplace` ends a previous session before it builds the new one, so after a failure
        // `session_` is empty and `connected` gives false.
        session_.emplace(runtime_.network, login());
    } catch (const net::Failure& failure) {
        // A refusal, of the log-in or of the connection, becomes 1 and keeps up to 256 characters
        // of the reply; other network failures keep the number of their cause. None shows a
        // message here, which is left to the caller.
        const bool refused =
            failure.cause() == net::Cause::login_refused || failure.cause() == net::Cause::refused;
        nerror = refused ? 1 : number_of(failure);
        if (refused) cerrormsg = text::left(failure.reply(), 256);
    } catch (const Error& error) {
        nerror = error.number();
        runtime_.dialogs.message(std::to_string(nerror));
    }
    return connected();
}

net::FtpLogin ftp_internet::login() const {
    net::FtpRoute route = net::FtpRoute::system;
    if (nhttpconnecttype == direct) route = net::FtpRoute::direct;
    if (nhttpconnecttype == through_proxy) route = net::FtpRoute::gateway;

    // Port 0 stands for the usual FTP port, for the server as for the proxy.
    const auto or_usual = [](int port) { return port != 0 ? port : net::ftp_port; };
    return {.server = {text::trim(lcserver), nhttpconnecttype == direct ? net::ftp_port : or_usual(nftpport)},
            .user = lcusername,
            .password = lcpassword,
            .passive = lpassive,
            .timeout = std::chrono::seconds(ntimeout),
            .route = route,
            .gateway = {text::trim(lcproxy), or_usual(nproxyport)}};
}

bool ftp_internet::ftpclose() {
    session_.reset();
    return true;
}

net::FtpSession& ftp_internet::session() {
    // Thrown instead of returned, so that an operation without a session fails through `succeeds`
    // like any other network failure, with its number in `nerror`.
    if (!session_) throw net::Failure(net::Cause::not_connected, "There is no FTP session");
    return *session_;
}

/// Runs a step; the number of its failure goes into `nerror`.
bool ftp_internet::succeeds(const std::function<void()>& step) {
    return attempt(step, [this](const Error& error) { nerror = number_of(error); });
}

// Joins base and sub-directory with one slash and none at the end: "ftp/" and "data/" give
// "ftp/data". With a blank base the result is "data", without a leading slash.
void ftp_internet::ftp_fulladr() {
    std::string path = without_trailing_slash(text::trim(lcadresar));
    if (!text::is_blank(lcpodadresar)) path += (path.empty() ? "" : "/") + text::trim(lcpodadresar);
    lcfulladr = without_trailing_slash(std::move(path));
}

// Relies on `lcfulladr`, so `ftp_fulladr` must have run since the directories were last changed.
std::string ftp_internet::remote_path(std::string_view name) const {
    return lcfulladr + '/' + std::string(name);
}

int ftp_internet::aftpdir(std::vector<RemoteEntry>& lafiles, std::string_view lcfilespec) {
    // `succeeds` writes `nerror` only on a failure, so an older number has to go first. Callers
    // then tell a failed listing from an empty directory by this number.
    nerror = 0;
    std::vector<net::FtpEntry> entries;
    if (!succeeds([&] { entries = session().list(lcfilespec, runtime_.clock.today()); })) return 0;
    if (entries.empty()) {
        nerror = no_more_files;
        return 0;
    }

    // Cleared only now, when there is something to put in; both earlier returns leave the caller's
    // list as it was.
    lafiles.clear();
    for (const net::FtpEntry& entry : entries) {
        lafiles.push_back({entry.name, static_cast<std::int64_t>(entry.size),
                           entry.is_directory ? RemoteEntry::directory : RemoteEntry::ordinary,
                           entry.modified});
    }
    return static_cast<int>(lafiles.size());
}

bool ftp_internet::ftpcreatedirectory(std::string_view path) {
    // Unlike the other operations, a failure here does not touch `nerror`.
    return attempt([&] { session().make_directory(path); });
}

FlagOrError ftp_internet::ftpdeletefile(std::string_view lcfile) {
    // A blank name gives a flag, not a number, so a caller that tests for an error number does not
    // take it for a failure of the server.
    if (text::is_blank(lcfile)) return false;
    if (!succeeds([&] { session().remove(lcfile); })) return nerror;
    return true;
}

void ftp_internet::onftpbufferupdate(std::int64_t lnbytesdownloaded, std::int64_t lnbufferreads) {
    // The end mark of -1 is ignored here, so the last count stays on display.
    if (lnbufferreads > 0) ftpprenesene = std::to_string(lnbytesdownloaded);
}

/// For one transfer: shows each block, and cancels when the host asks.
net::BlockHandler ftp_internet::block_counter() {
    // The lambda holds its own totals, so each transfer needs a new handler. Blocks of 4096 and
    // 1000 bytes report 4096, then 5096. The flag is read after the block has been counted, and a
    // false answer stops the transfer.
    return [this, bytes = std::int64_t{0}, blocks = std::int64_t{0}](std::string_view block) mutable {
        onftpbufferupdate(bytes += std::ssize(block), ++blocks);
        return !lcanceldownload;
    };
}

void ftp_internet::report_no_connection() {
    runtime_.dialogs.message("Na FTP server " + text::trim(lcserver) + " sa nepodarilo pripojiť...",
                             host::box::warning, "Pripojenie na FTP");
}

bool ftp_internet::dial() {
    host::Network& network = runtime_.network;
    const auto by_modem = [](const host::LineState& line) { return line.configured && line.modem; };

    // Dials unless the machine is connected through a proxy or a configured modem; a connection of
    // another kind does not count. Offline mode is left first.
    if (const host::LineState line = network.state(); !line.connected || !(line.proxy || by_modem(line))) {
        if (line.offline) network.go_online();
        network.dial();
    }
    // The state is read again, since dialling may have changed it. A line through a proxy alone
    // needs no dialling but still gives false, as only a modem line counts as dialled.
    const host::LineState line = network.state();
    return line.connected && by_modem(line) && !line.offline;
}

void ftp_internet::hangup() {
    runtime_.network.hang_up();
}

}  // namespace virmo::backup
