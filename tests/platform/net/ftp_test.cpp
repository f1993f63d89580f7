/*
 * Runs FTP sessions against a server on this machine and checks both what the client gets and what
 * the server was sent. The fixture maps the login's host name to the server's port, so a test
 * changes the login or the port map before it opens a session. Listing lines are also parsed
 * without a server, against a fixed date that settles the missing years.
 */
#include "platform/net/ftp.h"

#include "failures.h"
#include "support/errors.h"
#include "support/loopback_network.h"
#include "support/servers/servers.h"

namespace virmo::net {
namespace {

using namespace std::chrono_literals;
using namespace testing;

const Date today(2025, 3, 12);

bool go_on(std::string_view) {
    return true;
}

struct Ftp : Test {
    // The body runs after the members below are initialised, so the server's port and login.server
    // are ready here.
    Ftp() { network.ports[login.server] = server.port(); }

    static std::string download(FtpSession& session, const std::string& path) {
        std::string bytes;
        // The comma appends the block first and then yields true, which keeps the transfer going.
        session.download(path, 4096, [&](std::string_view block) { return bytes += block, true; });
        return bytes;
    }
    static void upload(FtpSession& session, const std::string& path, const std::string& bytes) {
        host::MemoryFile file("local", bytes);
        session.upload(path, file, 4096, go_on);
    }

    test::FtpServer server;
    test::LoopbackNetwork network;
    FtpLogin login{.server = {"ftp.example", 21}, .user = "virmo", .password = "qetsu"};
    // Larger than one 4096-byte block, so a transfer has to join several in the right order.
    const std::string content = test::binary_content(300'000);
};

TEST_F(Ftp, FilesGoUpAndComeDownUnchangedInBothModesOverOneLogin) {
    for (const bool passive : {true, false}) {
        login.passive = passive;
        FtpSession session(network, login);
        // One path is relative and one starts with a slash, so each form is covered once.
        const std::string directory = passive ? "passive" : "/active";

        session.make_directory(directory);
        // In an FTP address, # starts a fragment and ;type=a asks for text mode. Here both belong
        // to the name and must reach the server unchanged.
        upload(session, directory + "/a #1;type=a", content);
        upload(session, directory + "/empty.txt", "");

        EXPECT_EQ(test::read_file(server / (directory + "/a #1;type=a")), content);
        EXPECT_EQ(download(session, directory + "/a #1;type=a"), content);
        EXPECT_EQ(download(session, directory + "/empty.txt"), "");
        EXPECT_THAT(session.list(directory, today),
                    ElementsAre(FieldsAre("a #1;type=a", content.size(), false, _),
                                FieldsAre("empty.txt", 0, false, _)));
        // The pattern is in capitals and the file is not, so matching ignores case.
        EXPECT_THAT(session.list(directory + "/*.TXT", today),
                    ElementsAre(Field(&FtpEntry::name, "empty.txt")));
        session.remove(directory + "/empty.txt");
        EXPECT_THAT(session.list(directory, today), SizeIs(1));
    }
    // Two sessions make two logins; a third USER would mean that one of them logged in again
    // between transfers.
    EXPECT_THAT(server.requests(),
                AllOf(HasSubstr("EPSV"), HasSubstr("EPRT"), Not(ContainsRegex("USER.*USER.*USER"))));
}

TEST_F(Ftp, GatewayIsToldTheServerInTheUserNameUnlessTheServerIsLocal) {
    const test::FtpServer gateway("virmo@ftp.example:2121", "qetsu");
    gateway.put("behind.txt", "");
    // Replaces the fixture's entry, so ftp.example itself has no port here and the first listing
    // has to come through brana.
    network.ports = {{{"brana", 21}, gateway.port()}, {{"local", 2121}, server.port()}};
    login.route = FtpRoute::gateway;
    login.gateway = {"brana", 21};

    login.server = {"ftp.example", 2121};
    // The gateway holds one file and the server none, so the size of the listing tells which of
    // them answered.
    EXPECT_THAT(FtpSession(network, login).list("", today), SizeIs(1));
    login.server = {"local", 2121};
    EXPECT_THAT(FtpSession(network, login).list("", today), IsEmpty());
}

TEST_F(Ftp, EachWayOfNotGettingInHasItsCause) {
    EXPECT_FAILURE(FtpSession(network, {.server = login.server, .user = "virmo", .password = "x"}),
                   Cause::login_refused);
    EXPECT_FAILURE(FtpSession(network, {.server = {"closed.example", 21}}), Cause::cannot_connect);

    server.fall_silent();
    login.timeout = 1s;
    EXPECT_FAILURE(FtpSession(network, login), Cause::timed_out);
}

TEST_F(Ftp, BrokenTransfersFailAndTheSessionGoesOn) {
    for (const char* name : {"cut", "stalled", "sound"}) server.put(name, content);
    server.cut("cut");
    server.stall("stalled");
    server.reject("rejected");
    login.timeout = 2s;
    // The same session serves every transfer below; the sound download at the end shows that no
    // failure left it unusable.
    FtpSession session(network, login);

    EXPECT_FAILURE(download(session, "missing"), Cause::refused);
    EXPECT_FAILURE(download(session, "cut"), Cause::connection_lost);
    EXPECT_FAILURE(download(session, "stalled"), Cause::timed_out);
    EXPECT_THROW(upload(session, "cut", content), Failure);
    EXPECT_THROW(upload(session, "rejected", content), Failure);
    // A callback that returns false cancels the transfer, whereas an exception thrown in it must
    // come out with its own code, not as a network cause.
    EXPECT_FAILURE(session.download("sound", 10, [](auto) { return false; }), Cause::cancelled);
    EXPECT_FAILS(session.download("sound", 10, [](auto) -> bool { fail(Errc::disk_full, "full"); }),
                 Errc::disk_full);

    EXPECT_EQ(download(session, "sound"), content);
}

TEST_F(Ftp, LineBreakInANameIsNeverSent) {
    server.put("precious", "books");
    FtpSession session(network, login);
    // Sent as it stands, the line break would end the command, and the server would read DELE
    // precious as the next one.
    const std::string name = "x\r\nDELE precious";

    EXPECT_FAILURE(session.remove(name), Cause::invalid_address);
    EXPECT_FAILURE(session.make_directory(name), Cause::invalid_address);
    EXPECT_FAILURE(session.list(name, today), Cause::invalid_address);
    EXPECT_FAILURE(download(session, name), Cause::invalid_address);
    EXPECT_FAILURE(upload(session, name, ""), Cause::invalid_address);
    login.password += "\nDELE precious";
    EXPECT_FAILURE(FtpSession(network, login), Cause::invalid_address);

    // The word must be missing from the whole record, so a name is checked before any of it goes
    // out.
    EXPECT_THAT(server.requests(), Not(HasSubstr("precious")));
}

TEST(FtpListing, ReadsTheFormsOfCommonServers) {
    // A line with a time has no year: seen from 12 March 2025, Mar 12 is this year's, while Dec 31
    // would lie ahead and becomes 2024. Names may hold spaces, a comma or a date of their own, and
    // a link keeps only the part before the arrow. In the other form 12:05AM is 0:05 and 02:05PM
    // is 14:05. The first size does not fit 32 bits.
    const std::vector<std::pair<std::string, FtpEntry>> cases{
        {"-rw-r--r--    1 1001     1001  5000000000 Mar 12 10:30 firma.001",
         {"firma.001", 5'000'000'000, false, DateTime(today, 10, 30)}},
        {"-rw-r--r-- 1 ftp 7 Dec 31 23:59 no group, last year",
         {"no group, last year", 7, false, DateTime(Date(2024, 12, 31), 23, 59)}},
        {"drwxr-xr-x   2 a b 4096 Feb  3  2019 Mar 1 2020",
         {"Mar 1 2020", 4096, true, DateTime(Date(2019, 2, 3))}},
        {"lrwxrwxrwx 1 a b 9 Feb  3  2019 new -> firma.001", {"new", 9, false, DateTime(Date(2019, 2, 3))}},
        {"03-12-25  12:05AM                 1234 text 1.txt",
         {"text 1.txt", 1234, false, DateTime(today, 0, 5)}},
        {"03-12-2025  02:05PM       <DIR>          ver38", {"ver38", 0, true, DateTime(today, 14, 5)}},
    };
    // The total line in front must be skipped without yielding an entry.
    for (const auto& [line, entry] : cases)
        EXPECT_THAT(parse_ftp_listing("total 1\r\n" + line + "\r\n", today), ElementsAre(entry)) << line;

    // The first line is a bare name, the second ends before its name and the third has no readable
    // time; each must fail rather than be dropped.
    for (const char* line : {"firma.001", "-rw-r--r-- 1 a b 7 Mar 12 10:30", "03-12-25 soon 1 a"})
        EXPECT_FAILURE(parse_ftp_listing(line, today), Cause::bad_answer) << line;
}

}  // namespace
}  // namespace virmo::net
