#pragma once

#include <variant>

#include "platform/net/ftp.h"
#include "platform/net/socket.h"
#include "platform/runtime/runtime.h"

namespace virmo::backup {

/// A logical answer, or the number of the error that kept an operation from giving one.
using FlagOrError = std::variant<bool, int>;

/// One entry of a remote directory.
struct RemoteEntry {
    static constexpr std::uint32_t directory = 0x10, ordinary = 0x80;

    std::string name;  ///< as the server gives it
    std::int64_t size = 0;
    std::uint32_t attributes = ordinary;
    DateTime modified;
};

/// The suite's FTP and HTTP client. Set the properties, then call `senddir` or `ftpgetdir`, which connect by
/// themselves, or call the single-file operations between `ftpconect` and `ftpclose`. A session that is left
/// open ends with the object. While a file moves, it drives the progress bar of the active form.
///
/// Nothing is deleted on one side before it is safe on the other: a local file only after the server has
/// confirmed its upload, a remote one only after its whole copy is on the disk.
class ftp_internet : Pinned {
public:
    /// The values of `nhttpconnecttype`.
    static constexpr int as_configured = 0, direct = 1, through_proxy = 3;

    /// When `ldelsourceftp` takes the files of a directory off the server, and whether an incomplete copy
    /// stays. `file_by_file` takes each file as soon as its whole copy is here, and keeps an incomplete one.
    /// A restore keeps none: into a download directory that keeps what it holds it takes
    /// `whole_file_by_file`, which deletes as `file_by_file` does; into one that its next run empties it
    /// takes `once_all_arrived`, which deletes nothing before every file is here.
    enum class Deletion { file_by_file, whole_file_by_file, once_all_arrived };

    explicit ftp_internet(runtime::Runtime& runtime);

    // The connection.
    std::string lcserver;                  ///< the FTP server
    int nftpport = net::ftp_port;          ///< its port; a `direct` connection always takes 21
    std::string lcusername;                ///< the account
    std::string lcpassword;                ///< its password
    bool lpassive = true;                  ///< passive mode; the old update server `e_updold` turns it off
    int ntimeout = 25;                     ///< seconds that a server may stay silent
    int nhttpconnecttype = as_configured;  ///< the way to the server
    std::string lcproxy;                   ///< an FTP proxy; naming one chooses `through_proxy`
    int nproxyport = 0;                    ///< its port; 0 for the usual one
    bool lpermanent = true;                ///< always on line: no dial-up and no reminder to hang up
    bool lautodial = false;                ///< dial before connecting, unless `lpermanent`
    std::string httpserver;                ///< the update web server, at first the setting `e_updweb`
    std::string httppath;                  ///< the path on it before a file's name

    // What moves.
    std::string lcadresar = "ftp";  ///< the remote base directory
    std::string lcpodadresar;       ///< the remote sub-directory under it
    std::string lcfulladr;          ///< the two together, after `ftp_fulladr`
    std::string lcsource;           ///< remote name of a download, local path of an upload
    std::string lctarget;           ///< local path of a download, remote path of an upload
    std::string lctargetdir;        ///< where `ftpgetdir` writes
    bool ldelsource = true;         ///< delete a local file after its upload
    bool ldelsourceftp = false;     ///< delete a remote file after its download
    int nftpworkbuffersize = 4096;  ///< bytes in a block
    bool lcanceldownload = false;   ///< stops every transfer after a block, until the host resets it

    // Kept for the hosting forms.
    std::string csavedir;           ///< where they keep copies of received files
    std::string cprotokol = "FTP";  ///< label of the protocol
    Value lcproxybypass;            ///< without effect: the proxy is bypassed for local servers alone

    // How it went.
    bool ftp_ok = false;                 ///< the latest file arrived whole
    int nerror = 0;                      ///< number of the latest failure
    std::string cerrormsg;               ///< its text, where there is one
    Observed<std::int64_t> ftpvelkost;   ///< expected size of the file that moves
    Observed<std::string> ftpprenesene;  ///< bytes moved so far, in digits

    // FTP.

    /// Connects and logs in. A refused log-in leaves `nerror` 1 and the server's words in `cerrormsg`.
    bool ftpconect();
    /// Ends the session, if there is one. That cannot fail.
    bool ftpclose();
    bool connected() const { return session_.has_value(); }
    /// Composes the full remote directory `lcfulladr`.
    void ftp_fulladr();

    /// Lists a remote directory or pattern, by default the start directory, and gives the number of entries.
    /// 0 with `lafiles` untouched on a failure, and for an empty directory, whose `nerror` is 18.
    int aftpdir(std::vector<RemoteEntry>& lafiles, std::string_view lcfilespec = {});
    /// Makes a remote directory. False without a session, or when the server refuses.
    bool ftpcreatedirectory(std::string_view path);
    /// Deletes a remote file. False for a blank name; the error number when that fails.
    FlagOrError ftpdeletefile(std::string_view lcfile);

    /// Connects and downloads the remote directory into `lctargetdir`; the session stays open. True only when
    /// there was a file and every file arrived whole. With `once_all_arrived`, `ftp_ok` says that the server
    /// has no file that is missing here: also when its directory is empty, or a deletion failed.
    bool ftpgetdir(Deletion deletion = Deletion::file_by_file);
    /// Downloads `lcsource` into `lctarget`: the listed file of that name or, without one, a file whose name
    /// it begins with. False when the directory or the file cannot be opened; `ftp_ok` says whether it
    /// arrived. `ldelsourceftp` takes the remote file only when the copy has just the listed size.
    bool ftpgetfile();
    /// Sets `ftpvelkost` to the listed size of `lcsource`. False, after a message, when nothing is listed.
    bool ftpgetfilesize();
    /// Downloads one file, which `ftp_ok` then calls whole when the server confirmed at least `ftpvelkost`
    /// bytes. An incomplete file stays; a cancelled one is deleted.
    FlagOrError ftpgetfileex(std::string_view lcsourcefile, std::string_view lctargetfile);

    /// Connects, uploads the files of a directory, which becomes the current one, and closes. True when there
    /// was a file and every file went up.
    bool senddir(const std::string& csenddir);
    /// Uploads `lcsource` as `lctarget` and, with `ldelsource`, deletes it.
    bool ftpsendfile();
    /// The upload alone.
    bool ftpsendfileex();
    /// An upload without progress and without deletion.
    FlagOrError ftpputfile(std::string_view lcsourcefile, std::string_view lctargetfile);

    /// Shows the progress of a transfer; a block count of -1 marks its end.
    void onftpbufferupdate(std::int64_t lnbytesdownloaded, std::int64_t lnbufferreads);

    // Dial-up.

    /// Dials when it must. True only when the machine is then on line through a configured modem.
    bool dial();
    /// Ends the dial-up connection.
    void hangup();

    // HTTP. Each download writes `lctarget` or, when that is empty, the given name in `lcfulladr`. It shows
    // no message, and a failure leaves the target as it was.

    /// A file of the update web server, or a full address, by a bare request to port 80.
    bool http_getfile(const std::string& ftp_subor);
    /// The same for a full address.
    bool httpgetdata(const std::string& curl);
    /// A file of the update web server, or a full address; its content also goes into the variable `respxml`.
    bool msxml_getfile(const std::string& ftp_subor);
    /// A file of the update web server, through the web client.
    bool chttp_getfile(const std::string& curl);
    /// An object of a .NET class. The only one is "System.Net.WebClient", with its method `DownloadFile`; any
    /// other gives null and the reason in `lcerror`.
    std::unique_ptr<Object> createclrinstance(std::string_view lclibrary, std::string_view lcclass,
                                              std::string& lcerror);

    /// Whether the socket could be connected to that dotted address.
    static bool http_connectto(net::Socket& hsocket, const std::string& chostip, int nport);
    /// Whether the socket has bytes waiting to be read.
    static bool http_isdataavailable(const net::Socket& hsocket) { return hsocket.has_data(); }
    /// The host's first IPv4 address; empty when it has none.
    static std::string http_getip(const std::string& cserver) { return net::address_of(cserver); }
    /// The host that an address names.
    static std::string http_urlgetserver(std::string_view curl);

    // Little-endian numbers and file times, for the hosting forms.

    /// Of up to eight bytes.
    static std::uint64_t chartobin(const Bytes& tcword);
    /// Of the first four bytes.
    static std::uint32_t buf2dword(const Bytes& lcbuffer);
    /// Four bytes, little-endian.
    static Bytes num2dword(std::int64_t lnvalue);
    /// Its low two bytes, little-endian.
    static Bytes num2word(std::int64_t lnvalue);
    /// From the tenths of microseconds since 1601, in no other time zone.
    static DateTime parsefiletime(const Bytes& lcftime);
    /// The system has no texts for its error numbers.
    static std::string getsystemerrormsg(int /*lnerrorno*/, bool /*llapi*/ = false) { return {}; }

private:
    /// The `nerror` of an empty directory.
    static constexpr int no_more_files = 18;

    bool dials() const { return lautodial && !lpermanent; }
    net::FtpLogin login() const;
    net::FtpSession& session();
    bool succeeds(const std::function<void()>& step);
    net::BlockHandler block_counter();

    /// A listed file is fetched and deleted by the name that the server gives it, which a server that tells
    /// case apart needs; only its local copy takes the name in lower case.
    std::string remote_path(std::string_view name) const;
    std::vector<RemoteEntry> list_remote_directory();
    FlagOrError fetch(const RemoteEntry& entry, std::string_view target);
    std::vector<RemoteEntry> connect_and_list();
    std::string local_target(const RemoteEntry& entry) const;
    bool fetch_into_directory(const RemoteEntry& entry);
    bool delete_source(const RemoteEntry& entry);
    bool is_as_listed(const RemoteEntry& entry, std::string_view copy) const;
    bool send_files(const std::vector<host::DirectoryEntry>& files);
    void report_no_connection();
    void report_no_listing();

    std::string url_on_server(std::string_view name) const;
    std::string url_of(const std::string& name_or_url) const;
    std::string http_target(std::string_view name) const;
    bool fetch_over_socket(const std::string& url, std::string_view target);

    runtime::Runtime& runtime_;
    std::optional<net::FtpSession> session_;
};

}  // namespace virmo::backup
