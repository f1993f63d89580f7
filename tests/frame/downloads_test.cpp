#include "frame/downloads.h"

#include <gmock/gmock.h>

#include "support/servers/servers.h"
#include "support/workstation.h"

namespace virmo::frame {
namespace {

using namespace testing;

struct Downloads : Test {
    Downloads() {
        pc.runtime.variables.set("e_updweb", "web.example");
        pc.network.ports[{"web.example", 80}] = server.port();
    }
    auto installed() const { return test::read_tree(drives / "c/VIRMO"); }

    test::HttpServer server;
    test::Drives drives;
    test::Workstation pc{drives};
};

TEST_F(Downloads, SupportFileComesByItsBareNameAndLandsWhereItWasAskedFor) {
    const std::string content = test::binary_content(5000);
    server.put("ver38/qr.dll", content);
    pc.files.make_directory("LIB");

    e_verinfo2(pc.runtime, "LIB\\qr.dll");
    e_verinfo2(pc.runtime, "missing.dll");

    EXPECT_THAT(installed(), ElementsAre(Pair("LIB/qr.dll", content)));
    EXPECT_THAT(server.requests(), StartsWith("GET http://web.example/ver38/qr.dll HTTP/1.0\r\n"));
    EXPECT_THAT(pc.dialogs.notices, Each(EndsWith(" 100%"))) << "this server has its length in another line";
    EXPECT_THAT(pc.dialogs.messages, IsEmpty());
}

TEST_F(Downloads, NoticeCountsUpAndACutAnswerLeavesTheOldFile) {
    server.answer("HTTP/1.1 200 OK\r\nA: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\nE: 5\r\nContent-Length: 5000\r\n\r\n" +
                  std::string(4999, 'x'));
    pc.files.write("qr.dll", "old");

    e_verinfo2(pc.runtime, "qr.dll");

    EXPECT_THAT(pc.dialogs.notices,
                ElementsAre("qr.dll -         40%", "qr.dll -         81%", "qr.dll -        100%"));
    EXPECT_THAT(installed(), ElementsAre(Pair("qr.dll", "old")));
}

TEST_F(Downloads, WithoutAnUpdateServerTheNetworkIsNotTouched) {
    pc.runtime.variables.set("e_updweb", " ");

    e_verinfo2(pc.runtime, "qr.dll");

    EXPECT_THAT(pc.network.calls, IsEmpty());
}

TEST_F(Downloads, AnyAddressIsFetchedUnderANotice) {
    server.put("apps/launcher.msi", "installer");

    EXPECT_TRUE(e_download(pc.runtime, "http://web.example/apps/launcher.msi", "setup.msi"));
    EXPECT_FALSE(e_download(pc.runtime, "http://web.example/apps/missing.msi", "setup.msi"));

    EXPECT_THAT(installed(), ElementsAre(Pair("setup.msi", "installer")));
    EXPECT_EQ(pc.dialogs.notices.front(), "Download http://web.example/apps/launcher.msi");
    EXPECT_FALSE(pc.dialogs.notice_showing);
}

}  // namespace
}  // namespace virmo::frame
