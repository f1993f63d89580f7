/*
 * Drives the FTP and HTTP client against servers on this machine and compares what each transfer
 * leaves in the local directories, on the server and in the message boxes. The rule behind most
 * tests is that a source may be deleted only after its file has arrived whole. Client supplies the
 * drives, the workstation and the client object; FtpClient adds a server and the login. Properties
 * set on the client stay set for later calls, and several tests build on that, so the order of
 * steps within a test matters.
 */
#include "backup/ftp_internet.h"

#include <gmock/gmock.h>

#include "ftp_login.h"
#include "support/servers/servers.h"
#include "support/workstation.h"

namespace virmo::backup {
namespace {

using namespace testing;
using Tree = std::map<std::string, std::string>;

const host::Message no_connection{"Na FTP server ftp.example sa nepodarilo pripojiť...", 48,
                                  "Pripojenie na FTP"};
const host::Message no_listing{"Chyba pri čítaní adresára, údaje nebudú prenesené...", 48,
                               "FTP Directory Error"};

/// A form that writes down what its progress bar is told.
struct ProgressForm : runtime::Form {
    explicit ProgressForm(runtime::Runtime& runtime) : Form(runtime, "prenos") {
        // The hook captures this, and progress points into the same object, so a form must stay
        // where it was built.
        bar.nteplomer.on_assign = [this](std::int64_t done) { counts.push_back(done); };
        progress = &bar;
        activate();
    }

    runtime::Progress bar;
    std::vector<std::int64_t> counts;
};

struct Client : Test {
    Client() {
        pc.files.make_directory("D:\\OUT");
        pc.files.make_directory("D:\\IN");
    }
    Tree local(const std::string& directory) const { return test::read_tree(drives / ("d/" + directory)); }

    // The order of these members matters: pc is built from drives, and ftp from the runtime of pc.
    test::Drives drives;
    test::Workstation pc{drives};
    ftp_internet ftp{pc.runtime};
    const std::string large = test::binary_content(200'000);
};

struct FtpClient : Client {
    FtpClient() {
        log_in_to(ftp, pc.network, server);
        ftp.lctargetdir = "D:\\IN";
    }
    void put_local(const Tree& files) {
        for (const auto& [name, bytes] : files) pc.files.write("D:\\OUT\\" + name, bytes);
    }
    void put_remote(const Tree& files) {
        for (const auto& [name, bytes] : files) server.put(name, bytes);
    }

    test::FtpServer server;
};

TEST_F(FtpClient, DirectoryMovesUpAndDownAndIsLeftOnlyWhereItArrived) {
    put_local({{"FIRMA.001", large}, {"FIRMA.002", ""}});
    // The hidden file makes the directory ftp exist beforehand; the subdirectory firma does not,
    // and the upload has to create it.
    put_remote({{"ftp/.keep", ""}});
    // Blanks and closing slashes in the two directory names are dropped: " ftp/ " and "firma/"
    // lead to ftp/firma/firma.001, with the file name in lower case.
    ftp.lcadresar = " ftp/ ";
    ftp.lcpodadresar = "firma/";
    ftp.lpermanent = false;

    EXPECT_TRUE(ftp.senddir("D:\\OUT"));

    EXPECT_EQ(server.tree(),
              (Tree{{"ftp/.keep", ""}, {"ftp/firma/firma.001", large}, {"ftp/firma/firma.002", ""}}));
    // ldelsource was not touched, so by default a sent file leaves the local directory.
    EXPECT_THAT(local("OUT"), IsEmpty());
    EXPECT_FALSE(ftp.connected());
    EXPECT_THAT(pc.dialogs.texts(),
                ElementsAre("Prenos súborov bol ukončený.\r\nNezabudnite sa odpojiť z Internetu."));

    // A name that begins with a dot is neither fetched nor deleted, so the next ftpgetdir finds
    // nothing to do and returns false.
    put_remote({{"ftp/firma/.hidden", "x"}});
    ftp.ldelsourceftp = true;
    EXPECT_TRUE(ftp.ftpgetdir());

    EXPECT_EQ(local("IN"), (Tree{{"firma.001", large}, {"firma.002", ""}}));
    EXPECT_THAT(server.tree(), ElementsAre(Key("ftp/.keep"), Key("ftp/firma/.hidden")));
    EXPECT_FALSE(ftp.ftpgetdir()) << "only a hidden file is left";
    EXPECT_FALSE(ftp.senddir("D:\\OUT")) << "there is nothing to send";
    // A missing directory throws, whereas an empty one only gives false. The connection must be
    // closed after either.
    EXPECT_THROW(ftp.senddir("D:\\MISSING"), Error);
    EXPECT_FALSE(ftp.connected());
}

TEST_F(FtpClient, NameInMixedCaseIsFetchedAsTheServerSpellsItAndKeptInLowerCase) {
    put_remote({{"ftp/Firma_1.CAB", large}, {"ftp/TEXT.txt", "list"}});
    ftp.ldelsourceftp = true;

    ASSERT_TRUE(ftp.ftpconect());
    ftp.lcsource = "text.TXT";
    ftp.lctarget = "D:\\IN\\got.txt";
    // Both values are needed: ftpgetfile can return true while ftp_ok is false, as when a download
    // is cut.
    EXPECT_TRUE(ftp.ftpgetfile() && ftp.ftp_ok);
    EXPECT_TRUE(ftp.ftpgetdir());

    EXPECT_EQ(local("IN"), (Tree{{"firma_1.cab", large}, {"got.txt", "list"}}));
    EXPECT_THAT(server.tree(), IsEmpty());
}

TEST_F(FtpClient, UploadThatIsCutOrNotConfirmedKeepsTheLocalFileAndStops) {
    // Each pass puts the same three files back. a.001 arrives and leaves OUT, a.002 fails and
    // stays, and a.003 is not tried, because the first failure ends the run.
    for (const auto fault : {&test::FtpServer::reject, &test::FtpServer::cut}) {
        put_local({{"a.001", "first"}, {"a.002", large}, {"a.003", "third"}});
        (server.*fault)("a.002");
        pc.dialogs.messages.clear();

        EXPECT_FALSE(ftp.senddir("D:\\OUT"));

        EXPECT_EQ(local("OUT"), (Tree{{"a.002", large}, {"a.003", "third"}}));
        EXPECT_THAT(server.tree(), ElementsAre(Pair("ftp/a.001", "first"), Key("ftp/a.002")));
        EXPECT_THAT(pc.dialogs.messages,
                    ElementsAre(host::Message{
                        "Chyba pri zápise súboru na ftp/a.002\n\rPrenos údajov bol prerušený...", 32,
                        "Zápis na ftp SERVER"}));
    }
}

TEST_F(FtpClient, MissingLocalFileLeavesTheRemoteOneAlone) {
    put_remote({{"a.001", "good"}});
    ASSERT_TRUE(ftp.ftpconect());
    ftp.lcsource = "D:\\OUT\\a.001";
    ftp.lctarget = "a.001";

    EXPECT_FALSE(ftp.ftpsendfile());
    EXPECT_EQ(ftp.cerrormsg, "Source file doesn't exist or is in use...");
    // FlagOrError holds either a flag or an error number. Here 1 is the error and true is the
    // success, so the two must be told apart by kind and not by value.
    EXPECT_EQ(ftp.ftpputfile(ftp.lcsource, "a.001"), FlagOrError(1));
    EXPECT_EQ(server.tree(), (Tree{{"a.001", "good"}}));

    put_local({{"a.001", "better"}});
    EXPECT_EQ(ftp.ftpputfile(ftp.lcsource, "a.001"), FlagOrError(true));
    // Both sides now hold "better": ftpputfile sends the file but leaves its source in place.
    EXPECT_EQ(server.tree(), local("OUT"));
}

TEST_F(FtpClient, DownloadCutInAnEarlierFileGivesFalseAndKeepsThatFileOnTheServer) {
    put_remote({{"ftp/a.001", large}, {"ftp/a.002", "second"}});
    server.cut("a.001");
    ftp.ldelsourceftp = true;

    // Unlike an upload, a download goes on after a failed file. a.002 still arrives and leaves the
    // server, yet the result is false because of a.001, whose first part stays in IN.
    EXPECT_FALSE(ftp.ftpgetdir());

    EXPECT_EQ(server.tree(), (Tree{{"ftp/a.001", large}}));
    EXPECT_THAT(local("IN"), ElementsAre(Pair("a.001", SizeIs(Lt(large.size()))), Pair("a.002", "second")));

    // A restore's download deletes nothing anywhere before all is here, and keeps no half file.
    put_remote({{"ftp/a.002", "second"}});
    // The cut of a.001 is still in force. a.002 arrives whole but stays on the server as well,
    // because its deletion waits for a.001; the part of a.001 left by the first call is gone from
    // IN.
    EXPECT_FALSE(ftp.ftpgetdir(ftp_internet::Deletion::once_all_arrived));
    EXPECT_FALSE(ftp.ftp_ok);
    EXPECT_EQ(server.tree(), (Tree{{"ftp/a.001", large}, {"ftp/a.002", "second"}}));
    EXPECT_EQ(local("IN"), (Tree{{"a.002", "second"}}));

    // Into a directory that keeps what it holds, each whole file leaves the server at once.
    EXPECT_FALSE(ftp.ftpgetdir(ftp_internet::Deletion::whole_file_by_file));
    EXPECT_EQ(server.tree(), (Tree{{"ftp/a.001", large}}));
    EXPECT_EQ(local("IN"), (Tree{{"a.002", "second"}}));
}

TEST_F(FtpClient, RemoteFileOutlivesEveryFaultOfTheLocalDisk) {
    put_remote({{"ftp/a.001", "books"}});
    ftp.ldelsourceftp = true;

    // The nth disk operation fails once, with n growing until a run needs fewer than n operations
    // and no fault strikes. That covers each step without knowing how many there are. A failed run
    // leaves the file on the server, so the next pass can fetch it again.
    for (int nth = 1;; ++nth) {
        pc.disk.plan(test::FaultyDisk::Fault::once, nth);
        const bool arrived = ftp.ftpgetdir();
        EXPECT_EQ(arrived, !pc.disk.struck()) << nth;
        EXPECT_THAT(server.tree(), SizeIs(arrived ? 0 : 1)) << nth;
        if (!pc.disk.struck()) break;
    }
    EXPECT_EQ(local("IN"), (Tree{{"a.001", "books"}}));
}

TEST_F(FtpClient, FileThatGrewSinceTheListingStaysOnTheServer) {
    std::string content = "half";
    put_remote({{"ftp/a.001", content}});
    ProgressForm form(pc.runtime);
    // The total is assigned after the listing and before the transfer. The listing says 4 bytes
    // for "half", and the server then holds 13, so the file no longer matches what was listed and
    // is not accepted.
    form.bar.nteplomercelkom.on_assign = [&](auto) { server.put("ftp/a.001", content += " and more"); };
    ftp.ldelsourceftp = true;

    EXPECT_FALSE(ftp.ftpgetdir());
    EXPECT_THAT(local("IN"), IsEmpty());

    ftp.lcsource = "a.001";
    ftp.lctarget = "D:\\IN\\a.001";
    // A single fetch succeeds, yet the file stays on the server although ldelsourceftp is on.
    EXPECT_TRUE(ftp.ftpgetfile() && ftp.ftp_ok);
    EXPECT_EQ(server.tree(), (Tree{{"ftp/a.001", content}}));
}

TEST_F(FtpClient, NamesThatLeadElsewhereAreRefused) {
    put_remote({{"ftp/.keep", ""}, {"evil", "evil"}, {"ftp/sub/evil", "evil"}});
    ftp.lcpodadresar = "sub";

    // One refused name makes the whole call false, but the proper file sub/evil still arrives.
    // "a..b" leads nowhere else and is refused all the same, as it contains two dots. The refused
    // names must not even appear in a request to the server.
    for (const char* name : {"../../evil", "..\\evil", "x/../../../evil", "c:evil", "a..b"}) {
        server.also_list(name);
        EXPECT_FALSE(ftp.ftpgetdir()) << name;
    }
    EXPECT_THAT(local(""), ElementsAre(Key("IN/evil")));
    EXPECT_THAT(server.requests(), Not(ContainsRegex("\\.\\.|c:")));
}

TEST_F(FtpClient, ExactNameComesBeforeALeadingPartOfIt) {
    put_remote({{"ftp/text", "short"}, {"ftp/text.txt", "the list"}, {"ftp/text.txt.old", "older list"}});
    ftp.lctarget = "D:\\IN\\got";
    ASSERT_TRUE(ftp.ftpconect());

    // "TEXT.txt " matches text.txt once the blank is dropped and case ignored, although "text" is
    // listed too. "text.doc" has no exact match, so the file whose name is a leading part of it,
    // "text", is taken with its 5 bytes.
    const std::vector<std::pair<std::string, std::string>> cases{{"TEXT.txt ", "the list"},
                                                                 {"text.doc", "short"}};
    for (const auto& [source, content] : cases) {
        ftp.lcsource = source;
        EXPECT_TRUE(ftp.ftpgetfilesize());
        EXPECT_EQ(ftp.ftpvelkost.get(), std::ssize(content));
        EXPECT_TRUE(ftp.ftpgetfile() && ftp.ftp_ok);
        EXPECT_EQ(pc.files.read(ftp.lctarget), content);
    }

    server.cut("text.txt");
    // A cut transfer and a name that is not found both return true; only ftp_ok shows the failure.
    for (const char* source : {"text.txt", "other", ""}) {
        ftp.lcsource = source;
        EXPECT_TRUE(ftp.ftpgetfile());
        EXPECT_FALSE(ftp.ftp_ok) << source;
    }
}

TEST_F(FtpClient, ActiveFormSeesEveryBlockAndCanCancel) {
    put_local({{"a", std::string(2500, 'x')}});
    ProgressForm form(pc.runtime);
    ftp.nftpworkbuffersize = 1000;
    ftp.ldelsource = false;

    ASSERT_TRUE(ftp.senddir("D:\\OUT"));
    // 2500 bytes in blocks of 1000 give two full blocks and a rest of 500; the bar is told the
    // running sum, not the block size.
    EXPECT_THAT(form.counts, ElementsAre(1000, 2000, 2500));
    EXPECT_EQ(form.bar.nteplomercelkom.get(), 2500);

    // The cancel comes while the first block is being reported, so 1000 bytes have moved. Neither
    // direction may then delete its source, though both delete switches are on, and the download
    // leaves no part behind.
    form.bar.nteplomer.on_assign = [&](auto) { ftp.lcanceldownload = true; };
    ftp.ldelsource = ftp.ldelsourceftp = true;
    EXPECT_FALSE(ftp.ftpgetdir());
    EXPECT_EQ(ftp.ftpprenesene.get(), "1000");
    EXPECT_THAT(local("IN"), IsEmpty());
    EXPECT_THAT(server.tree(), SizeIs(1));

    EXPECT_FALSE(ftp.senddir("D:\\OUT"));
    EXPECT_EQ(ftp.cerrormsg, "Download canceled by user");
    EXPECT_THAT(local("OUT"), SizeIs(1));
}

TEST_F(FtpClient, WrongPasswordAndSilentServerEndInTheMessageWithNothingLost) {
    put_local({{"a.001", "books"}});
    ftp.lcpassword = "wrong";
    ftp.lautodial = true;
    ftp.lpermanent = false;

    EXPECT_FALSE(ftp.senddir("D:\\OUT"));
    EXPECT_EQ(ftp.nerror, 1);
    EXPECT_THAT(ftp.cerrormsg, StartsWith("530 "));
    // With lautodial on and lpermanent off, the line is hung up even though the login failed.
    EXPECT_THAT(pc.network.calls, ElementsAre("dial", "ftp.example:21", "hang up"));

    server.fall_silent();
    // The wait is cut to 1 so that the silent server does not hold up the test. The user sees the
    // same message as for a wrong password; only nerror tells the two apart.
    ftp.ntimeout = 1;
    EXPECT_FALSE(ftp.ftpgetdir());
    EXPECT_EQ(ftp.nerror, 12002);

    EXPECT_THAT(pc.dialogs.messages, ElementsAre(no_connection, no_connection));
    EXPECT_THAT(local("OUT"), SizeIs(1));
}

TEST_F(FtpClient, AutomaticProgramsAreSparedMessages) {
    // The program name decides which of three failures in a row are shown: UCTO shows all, QRABVOL
    // leaves out the failed connection, and QRABDEN shows none.
    const std::vector<std::pair<std::string, std::vector<host::Message>>> cases{
        {"UCTO", {no_connection, no_listing, no_listing}},
        {"QRABVOL", {no_listing, no_listing}},
        {"QRABDEN", {}}};

    for (const auto& [program, messages] : cases) {
        test::Workstation other(drives, program);
        ftp_internet client(other.runtime);
        client.lcserver = ftp.lcserver, client.lcusername = ftp.lcusername,
        client.lcpassword = ftp.lcpassword;

        EXPECT_FALSE(client.ftpgetdir()) << "no connection";
        // Until this line the other workstation knows no route to the server, which is what makes
        // the first call fail.
        other.network.ports = pc.network.ports;
        EXPECT_FALSE(client.ftpgetdir()) << "no such directory";
        client.lcadresar = "";
        EXPECT_FALSE(client.ftpgetdir()) << "an empty directory";

        // nerror is set whichever program runs, so a silent one still has the failure on record.
        EXPECT_EQ(client.nerror, 18);
        EXPECT_EQ(other.dialogs.messages, messages) << program;
    }
}

TEST_F(Client, PropertiesChooseTheWayToTheServer) {
    pc.runtime.variables.set("e_updold", "192.0.2.");
    ftp.lcserver = "ftp.example";
    ftp.nftpport = 2121;
    ftp.ftpconect();
    // A direct connection ignores nftpport and goes to port 21 instead of 2121.
    ftp.nhttpconnecttype = ftp_internet::direct;
    ftp.ftpconect();
    EXPECT_TRUE(ftp.lpassive);

    ftp.lcserver = "192.0.2.7";
    ftp.lcproxy = " brana ";
    ftp.nproxyport = 8021;
    // Naming a proxy overrides the direct type set above. This is also where passive mode goes
    // off: the address now begins with the text in e_updold, and a proxy is in use.
    ftp.ftpconect();

    EXPECT_THAT(pc.network.calls, ElementsAre("ftp.example:2121", "ftp.example:21", "brana:8021"));
    EXPECT_EQ(ftp.nhttpconnecttype, ftp_internet::through_proxy);
    EXPECT_FALSE(ftp.lpassive);
}

TEST_F(Client, DialsUnlessOnLineByModemOrProxyAndIsContentOnlyWithAModem) {
    const host::LineState modem{.connected = true, .modem = true, .configured = true};
    const host::LineState cable{.connected = true};
    const struct {
        host::LineState before, after;
        std::vector<std::string> calls;
        bool result;
    } cases[] = {
        {{}, modem, {"dial"}, true},     {{.offline = true}, {}, {"go online", "dial"}, false},
        {cable, cable, {"dial"}, false}, {{.connected = true, .proxy = true}, modem, {}, false},
        {modem, {}, {}, true},
    };
    // The line takes its second state only by dialling. In the proxy case nothing is dialled, so
    // the modem state never comes about and the result is false; a cable connection is dialled
    // over, but without a modem the result is false too.
    for (const auto& [before, after, calls, result] : cases) {
        pc.network.line = before, pc.network.line_after_dialling = after, pc.network.calls = {};
        EXPECT_EQ(ftp.dial(), result);
        EXPECT_EQ(pc.network.calls, calls);
    }
}

TEST_F(Client, EachHttpDownloadReplacesItsTargetOnlyWithAWholeFile) {
    const test::HttpServer server;
    server.put("ver38/a.cab", large);
    pc.network.ports[{"web.example", 80}] = server.port();
    ftp.httpserver = "web.example ";
    ftp.httppath = "/ver38";
    ftp.lcfulladr = "D:\\IN";
    const auto roads = {&ftp_internet::http_getfile, &ftp_internet::chttp_getfile,
                        &ftp_internet::msxml_getfile};

    for (const auto road : roads) {
        // The old content has to survive the failed request for missing.cab, be replaced by the
        // good download, and leave no extra file beside it.
        pc.files.write("D:\\IN\\a.cab", "old");
        EXPECT_FALSE((ftp.*road)("missing.cab"));
        EXPECT_TRUE((ftp.*road)("a.cab"));
        EXPECT_EQ(local("IN"), (Tree{{"a.cab", large}}));
    }
    EXPECT_EQ(pc.runtime.variables.get("respxml"), Value(Bytes{large}));
    EXPECT_THAT(server.requests(), HasSubstr("Content-Type: text/xml; charset=utf-8\r\n"));

    server.answer(
        "HTTP/1.1 200 OK\r\nA: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\nE: 5\r\nContent-Length: 100\r\n\r\ncut");
    for (const auto road : roads) EXPECT_FALSE((ftp.*road)("a.cab"));

    EXPECT_EQ(local("IN"), (Tree{{"a.cab", large}}));
    EXPECT_EQ(ftp.ftpvelkost.get(), 100);
    // The count includes the headers: 17 bytes of status line, 30 for A to E, 21 for
    // Content-Length, 2 for the blank line, then the 3 bytes of "cut". The size of 100 comes from
    // Content-Length alone.
    EXPECT_EQ(ftp.ftpprenesene.get(), "73");
    EXPECT_THAT(pc.dialogs.messages, IsEmpty());
}

TEST_F(Client, FullAddressIsTakenAsItIsExceptByTheWebClient) {
    ftp.httpserver = "web.example";
    ftp.lctarget = "D:\\IN\\a";

    // No route to these hosts is set up, so only the attempted connections count. http_getfile
    // keeps the host but goes to port 80, msxml_getfile keeps port 81 too, and chttp_getfile goes
    // to httpserver.
    ftp.http_getfile("http://other.example:81/a");
    ftp.msxml_getfile("http://other.example:81/a");
    ftp.chttp_getfile("http://other.example:81/a");

    EXPECT_THAT(pc.network.calls, ElementsAre("other.example:80", "other.example:81", "web.example:80"));
}

TEST(ClientNumbers, AreLittleEndian) {
    // The lowest byte comes first: -2 is FFFFFFFE, so FE leads, and 0x4241 gives 0x41, "A", before
    // "B". Reading back takes the first four bytes as an unsigned number and ignores the rest.
    EXPECT_EQ(ftp_internet::num2dword(-2), Bytes{"\xFE\xFF\xFF\xFF"});
    EXPECT_EQ(ftp_internet::num2word(0x4241), Bytes{"AB"});
    EXPECT_EQ(ftp_internet::buf2dword(Bytes{"\xFE\xFF\xFF\xFFrest"}), 0xFFFF'FFFE);
    // 116,444,736,000,000,000 ticks.
    EXPECT_EQ(ftp_internet::parsefiletime(Bytes{std::string("\x00\x80\x3E\xD5\xDE\xB1\x9D\x01", 8)}),
              DateTime(Date(1970, 1, 1)));
}

}  // namespace
}  // namespace virmo::backup
