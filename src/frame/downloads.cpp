#include "frame/downloads.h"

#include <algorithm>

#include "platform/net/http.h"
#include "platform/net/plain_http.h"

namespace virmo::frame {
namespace {

/// 100 while the server has announced no length.
std::int64_t percentage_of(std::string_view response) {
    const net::AnnouncedLength length = net::announced_length(response);
    if (!length.labelled || length.bytes == 0) return 100;
    return std::min<std::int64_t>(std::ssize(response) * 100 / length.bytes, 100);
}

}  // namespace

void e_verinfo2(runtime::Runtime& runtime, const std::string& ftp_subor) {
    const std::string server = text::trim(runtime.variables.text("e_updweb"));
    if (server.empty()) return;

    const net::PlainHttpRequest request{
        .url = fmt::format("http://{}/ver38/{}", server, host::path::name(ftp_subor)),
        .block_size = 2048,
        .on_block = [&](std::string_view response) {
            runtime.dialogs.notice(fmt::format("{} - {:>10}%", ftp_subor, percentage_of(response)));
        }};
    try {
        runtime.files.write(ftp_subor, net::plain_http_get(runtime.network, request));
    } catch (const net::Failure& failure) {
        if (failure.cause() == net::Cause::no_socket) runtime.dialogs.write_line("Invalid socket");
    } catch (const Error&) {
        // A file that cannot be written stays missing, which is all that the caller asks.
    }
}

bool e_download(runtime::Runtime& runtime, const std::string& lczdroj, std::string_view lcciel) {
    const host::Notice notice(runtime.dialogs, "Download " + lczdroj);
    return attempt([&] { net::http_download(runtime.network, {.url = lczdroj}, runtime.files, lcciel); });
}

}  // namespace virmo::frame
