/*
 * Checks two ways of fetching over HTTP against servers on this machine: one returns the body, the
 * other writes it to a file and follows redirections. Both connect through the test machine's
 * network, whose port map leads host names to the servers. The target starts out as old, so a
 * failed download must leave the local files exactly as they were.
 */
#include "platform/net/http.h"

#include "failures.h"
#include "platform/net/plain_http.h"
#include "support/machine.h"
#include "support/servers/servers.h"

namespace virmo::net {
namespace {

using namespace std::chrono_literals;
using namespace testing;

struct Http : Test {
    Http() {
        machine.network.ports[{"web.example", 80}] = server.port();
        machine.files.write("target", "old");
    }

    std::string plain_get(const std::string& url, std::size_t block_size = 2048) {
        return plain_http_get(machine.network, {.url = url, .block_size = block_size, .timeout = timeout});
    }
    void download(const std::string& url) {
        http_download(machine.network, {.url = url, .timeout = timeout}, machine.files, "target");
    }
    // Compares the whole directory, so a partial file left beside the target would show as well.
    auto local_files() const { return test::read_tree(drives / "c/VIRMO"); }

    test::HttpServer server;
    test::Drives drives;
    // Built from drives, which therefore has to be declared before it.
    test::Machine machine{drives};
    std::chrono::seconds timeout = default_timeout;
};

TEST_F(Http, PlainRequestIsThreeLinesToPort80WhateverTheAddressSays) {
    // The body itself begins with blank lines, so the header must end at the first one and the
    // rest must be kept.
    const std::string content = "\r\n\r\n" + test::binary_content(100'000);
    server.put("ver38/a.dll", content);

    // Only port 80 is mapped for this host, so the download succeeds only if the 8080 in the
    // address is not used to connect.
    EXPECT_EQ(plain_get("http://web.example:8080/ver38/a.dll"), content);
    EXPECT_FAILURE(plain_get("http://web.example/a\r\nCookie: b"), Cause::invalid_address);
    EXPECT_FAILURE(plain_get("http:///ver38/a.dll"), Cause::invalid_address);

    // This is the entire record: the two invalid addresses above sent nothing.
    EXPECT_EQ(server.requests(),
              "GET http://web.example:8080/ver38/a.dll HTTP/1.0\r\nUser-Agent: Virmo\r\n"
              "Referer: Using Sockets sample code\r\n\r\n");
}

TEST_F(Http, PlainAnswerThatReachesTheReceiveLimitFails) {
    // The answer is 19 bytes of header and 50,000 of body, 50,019 in all. The limit grows with the
    // block size: blocks of 10 reach it, blocks of 11 do not.
    server.answer("HTTP/1.0 200 OK\r\n\r\n" + std::string(50'000, 'x'));

    EXPECT_FAILURE(plain_get("http://web.example/a", 10), Cause::bad_answer);
    EXPECT_THAT(plain_get("http://web.example/a", 11), SizeIs(50'000));
}

TEST_F(Http, DownloadFollowsRedirectionsEachTheWayThatTheNetworkLeads) {
    const std::string content = test::binary_content(100'000);
    server.put("new folder/index.html", content);

    // The address holds a space and names the folder, yet the content of its index.html has to
    // arrive.
    download("http://web.example/new folder");
    EXPECT_THAT(local_files(), ElementsAre(Pair("target", content)));

    const test::HttpServer mirror;
    mirror.put("a", "mirrored");
    machine.network.ports[{"mirror.example", 8080}] = mirror.port();
    // The redirection carries a body of its own, which must not end up in the target.
    server.answer("HTTP/1.0 301 Moved\r\nLocation: http://mirror.example:8080/a\r\n\r\nmoved away");
    download("http://web.example/a");

    EXPECT_THAT(local_files(), ElementsAre(Pair("target", "mirrored")));
    EXPECT_THAT(machine.network.calls, Contains("mirror.example:8080"));
}

TEST_F(Http, AnythingButAWholeSuccessFailsAndLeavesTheTarget) {
    // Both ways have to agree on the cause; an answer set before the call serves the two requests.
    const auto expect_both_fail = [&](Cause cause) {
        EXPECT_FAILURE(plain_get("http://web.example/a"), cause);
        EXPECT_FAILURE(download("http://web.example/a"), cause);
        EXPECT_THAT(local_files(), ElementsAre(Pair("target", "old")));
    };
    // Nothing has been put on the server yet, so it has no such path.
    expect_both_fail(Cause::refused);

    // Nine bytes where ten were announced count as a lost connection, even with the header name in
    // small letters. The 200 in the text after 500 must not pass for the status, and 206 is
    // refused because it brings only a part.
    const std::vector<std::pair<std::string, Cause>> answers{
        {"", Cause::connection_lost},
        {"HTTP/1.0 200 OK\r\nServer: x\r\n", Cause::connection_lost},
        {"HTTP/1.0 200 OK\r\ncontent-length: 10\r\n\r\n123456789", Cause::connection_lost},
        {"HTTP/1.0 500 Error 200\r\n\r\nsorry", Cause::refused},
        {"HTTP/1.0 206 Partial Content\r\n\r\nhalf", Cause::refused},
    };
    for (const auto& [answer, cause] : answers) {
        SCOPED_TRACE(answer);
        server.answer(answer);
        expect_both_fail(cause);
    }

    server.fall_silent();
    // Both helpers read this member at each call, so the change shortens the wait of both.
    timeout = 1s;
    expect_both_fail(Cause::timed_out);
}

TEST_F(Http, DownloadTrustsNoUnknownCertificateAndReadsNoLocalFile) {
    const test::HttpServer impostor(test::HttpServer::Security::self_signed);
    impostor.put("a", "forged");
    machine.network.ports[{"web.example", 443}] = impostor.port();
    // Port 80 answers with a redirection to a local file, so file addresses are tried both
    // directly and as the second step.
    server.answer("HTTP/1.0 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n");

    EXPECT_FAILURE(download("https://web.example/a"), Cause::untrusted_certificate);
    EXPECT_FAILURE(download("file://localhost/etc/passwd"), Cause::invalid_address);
    EXPECT_FAILURE(download("http://web.example/a"), Cause::invalid_address);
    EXPECT_THAT(local_files(), ElementsAre(Pair("target", "old")));
}

TEST_F(Http, SecureDownloadComesFromTheServerThatATrustedCertificateNames) {
    const test::HttpServer secure(test::HttpServer::Security::self_signed);
    secure.put("a", "genuine");
    machine.network.ports[{"web.example", 443}] = secure.port();
    machine.network.ports[{"other.example", 443}] = secure.port();
    ::setenv("SSL_CERT_FILE", (secure / "../own.pem").c_str(), 1);
    // The variable holds for the whole process; without this, later tests would trust the
    // certificate too.
    const Finally distrust([] { ::unsetenv("SSL_CERT_FILE"); });

    // Same server and same trusted certificate, but under a name that the certificate does not
    // carry.
    EXPECT_FAILURE(download("https://other.example/a"), Cause::untrusted_certificate);
    download("https://web.example/a");
    EXPECT_THAT(local_files(), ElementsAre(Pair("target", "genuine")));

    // Port 80 of this host is mapped, so the failure comes from the step down from https to http,
    // not from a missing server.
    secure.answer("HTTP/1.0 302 Found\r\nLocation: http://web.example/a\r\n\r\n");
    EXPECT_FAILURE(download("https://web.example/a"), Cause::invalid_address);
}

TEST(AnnouncedLength, ComesFromTheSeventhLineCountingWrappedOnes) {
    // Four lines, so two more put Content-Length on the seventh.
    const std::string four = "HTTP/1.1 200 OK\r\nA: 1\r\nB: 2\r\nC: 3\r\n";
    // At 56 characters this line counts as two, the fifth and sixth, which again makes
    // Content-Length the seventh.
    const std::string long_line = "Server: " + std::string(40, 'x') + " wrapped\r\n";

    EXPECT_THAT(announced_length(four + "D: 4\r\nE: 5\r\nContent-Length: 123\r\n"), FieldsAre(123, true));
    EXPECT_THAT(announced_length(four + long_line + "Content-Length: 123\r\n"), FieldsAre(123, true));
    // Here Content-Length is fifth and the blank line sixth, so the number is taken from 77 cats,
    // with false beside it. With only four lines the result is 0 and false.
    EXPECT_THAT(announced_length(four + "Content-Length: 123\r\n\r\n77 cats"), FieldsAre(77, false));
    EXPECT_THAT(announced_length(four), FieldsAre(0, false));
}

}  // namespace
}  // namespace virmo::net
