/*
 * Sends a packed backup of a local company by FTP and by mail, and checks that the run succeeds
 * only when the other side has accepted it. Each test runs one engine several times, first without
 * a client, then with a failing one, then with a working one, so the later checks also see what
 * earlier runs left behind.
 */
#include <gmock/gmock.h>

#include "backup/zalohy.h"
#include "ftp_login.h"
#include "support/installation/installation.h"
#include "support/servers/servers.h"

namespace virmo::backup {
namespace {

using namespace testing;

struct Transport : Test {
    Transport() {
        engine.cadrzaloha = "D:\\ZALOHA";
        engine.cmenocab = "firma";
        engine.lcipak = engine.lzakkontzal = true;
    }

    test::Installation installation;
    test::AppWorkstation pc = installation.at_company();
    zalohy engine{pc.runtime};
};

TEST_F(Transport, BackupByFtpSucceedsOnlyWhenTheServerHasIt) {
    const test::FtpServer server;
    ftp_internet ftp(pc.runtime);
    log_in_to(ftp, pc.network, server);
    ftp.lcpassword = "wrong";
    engine.lftp = true;

    EXPECT_FALSE(engine.zalohadat()) << "the host has no client";
    engine.host.ftp = &ftp;
    EXPECT_FALSE(engine.zalohadat());
    // The archive stays here after the failed login; the run that gets through must leave the
    // directory empty.
    EXPECT_THAT(pc.files.list_files("TEMP\\FTPOUT"), SizeIs(1));

    ftp.lcpassword = "qetsu";
    EXPECT_TRUE(engine.zalohadat());

    EXPECT_THAT(server.tree(), ElementsAre(Pair(StartsWith("ftp/firma"), StartsWith("MSCF"))));
    EXPECT_THAT(pc.files.list_files("TEMP\\FTPOUT"), IsEmpty());
    EXPECT_EQ(pc.files.current_directory(), "C:\\VIRMO\\FIRMA");
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(StartsWith("Na FTP server ftp.example")));
}

TEST_F(Transport, BackupByMailAttachesTheTargetAndFailsWithTheHandOff) {
    bool accepted = false;
    Mail mail{.sendmail = [&] { return accepted; }};
    pc.variables.set("f_nazov", "Firma, s.r.o.");
    pc.files.make_directory("D:\\ZALOHA");
    // This file is in the target directory beforehand and is attached as well: the list covers the
    // directory, not just the new archive.
    pc.files.write("D:\\ZALOHA\\kept.tmp", "");
    engine.lemail = true;
    engine.cmailadress = "uctaren@example.sk";

    EXPECT_FALSE(engine.zalohadat()) << "the host has no mail object";
    engine.host.mail = &mail;
    EXPECT_FALSE(engine.zalohadat());
    accepted = true;
    EXPECT_TRUE(engine.zalohadat());

    EXPECT_THAT(mail, FieldsAre("E-mail správa", "E-mail správa", "uctaren@example.sk", "Firma, s.r.o.",
                                MatchesRegex(R"(D:\\ZALOHA\\firma[^,]*,D:\\ZALOHA\\kept.tmp)"), _));

    // With `e_expmail` off the hand-off, which would refuse again, no longer decides the result.
    accepted = false;
    pc.variables.set("e_expmail", false);
    EXPECT_TRUE(engine.zalohadat()) << "nothing is to be sent";
    EXPECT_FALSE(pc.files.is_file("D:\\ZALOHA\\DATZAL.MEM"));
}

}  // namespace
}  // namespace virmo::backup
