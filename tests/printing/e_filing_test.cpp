#include "printing/e_filing.h"

#include <gmock/gmock.h>

#include "support/installation/installation.h"
#include "support/servers/servers.h"

namespace virmo::printing {
namespace {

using namespace testing;

struct LauncherInstaller : Test {
    test::Installation installation;
    test::AppWorkstation pc = installation.workstation();
    const std::string installer = installation / "UPDATE/DLauncher2.x86.sk-sk.msi";
    const std::string digest_of_abc = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
};

TEST_F(LauncherInstaller, IsOpenedOnlyWithTheDigestOfTheSettings) {
    test::write_file(installer, "abc");
    install_launcher(pc.runtime);
    pc.variables.set("e_egovsha", digest_of_abc);
    test::write_file(installer, "abd");
    install_launcher(pc.runtime);
    EXPECT_THAT(pc.programs.started, IsEmpty());
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(StartsWith("Pravosť"), StartsWith("Pravosť")));

    test::write_file(installer, "abc");
    install_launcher(pc.runtime);
    EXPECT_THAT(pc.programs.started, ElementsAre(ElementsAre("xdg-open", installer)));
    EXPECT_THAT(pc.network.calls, IsEmpty());
}

TEST_F(LauncherInstaller, IsNotTakenFromAServerWithAnUnknownCertificate) {
    const test::HttpServer portal(test::HttpServer::Security::self_signed);
    portal.put("static/kep/apps/DLauncher2.x86.en-us.msi", "abc");
    pc.network.ports[{"portal.example", 443}] = portal.port();
    pc.variables.set("e_egov", "portal.example");
    pc.variables.set("e_egovsha", digest_of_abc);

    install_launcher(pc.runtime);

    EXPECT_THAT(pc.network.calls, Contains("portal.example:443"));
    EXPECT_THAT(pc.files.list_files("UPDATE"), IsEmpty());
    EXPECT_THAT(pc.programs.started, IsEmpty());
}

}  // namespace
}  // namespace virmo::printing
