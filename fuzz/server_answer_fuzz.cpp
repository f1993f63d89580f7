/*
 * Reads arbitrary bytes as an HTTP answer and then as an FTP directory listing.
 */
#include "platform/base/code_page.h"
#include "platform/net/ftp_listing.h"
#include "platform/net/plain_http.h"
#include "seeds.h"

using namespace virmo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::plant(
        {"total 2\r\n-rw-r--r-- 1 a b 7 Mar 12 10:30 a.001\r\nlrwxrwxrwx 1 a b 9 Feb 3 2019 b -> c\r\n",
         "03-12-25  02:05PM  <DIR>  ver38\r\n03-12-2025  12:05AM  1234 text.txt\r\n",
         "HTTP/1.1 200 OK\r\nA: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\nE: 5\r\nContent-Length: 123\r\n\r\n"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer = fuzz::input(data, size);
    // Stands outside attempt, so an answer without a usable length must not raise an error.
    net::announced_length(answer);
    // The date is fixed so that a line without a year, like Mar 12 10:30, reads the same on any
    // day.
    attempt([&] { net::parse_ftp_listing(CodePage::windows().decode(answer), Date(2025, 3, 12)); });
    return 0;
}
