#include "backup/ftp_internet.h"
#include "platform/net/http.h"
#include "platform/net/plain_http.h"
#include "platform/net/url.h"

namespace virmo::backup {
namespace {

constexpr std::string_view system_assembly =
    "System, Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
constexpr std::string_view web_client_class = "System.Net.WebClient";

}  // namespace

std::string ftp_internet::url_on_server(std::string_view name) const {
    return fmt::format("http://{}{}/{}", text::trim(httpserver), text::trim(httppath), name);
}

std::string ftp_internet::url_of(const std::string& name_or_url) const {
    return text::contains(name_or_url, "http://") ? name_or_url : url_on_server(name_or_url);
}

std::string ftp_internet::http_target(std::string_view name) const {
    return text::is_blank(lctarget) ? fmt::format("{}/{}", text::trim(lcfulladr), name) : lctarget;
}

bool ftp_internet::http_getfile(const std::string& ftp_subor) {
    return fetch_over_socket(url_of(ftp_subor), http_target(ftp_subor));
}

bool ftp_internet::httpgetdata(const std::string& curl) {
    return fetch_over_socket(curl, http_target(curl));
}

bool ftp_internet::fetch_over_socket(const std::string& url, std::string_view target) {
    std::int64_t expected = 0;
    const net::PlainHttpRequest request{.url = url,
                                        .block_size = 32'768,
                                        .timeout = std::chrono::seconds(ntimeout),
                                        .on_block = [&](std::string_view response) {
                                            if (expected == 0)
                                                ftpvelkost = expected = net::announced_length(response).bytes;
                                            ftpprenesene = std::to_string(response.size());
                                        }};
    return succeeds([&] { runtime_.files.write(target, net::plain_http_get(runtime_.network, request)); });
}

bool ftp_internet::msxml_getfile(const std::string& ftp_subor) {
    const net::HttpRequest request{.url = url_of(ftp_subor),
                                   .content_type = "text/xml; charset=utf-8",
                                   .timeout = std::chrono::seconds(ntimeout)};
    const std::string target = http_target(ftp_subor);

    runtime_.variables.set("respxml", false);
    return succeeds([&] {
        net::http_download(runtime_.network, request, runtime_.files, target);
        runtime_.variables.set("respxml", Bytes{runtime_.files.read(target)});
    });
}

bool ftp_internet::chttp_getfile(const std::string& curl) {
    std::string reason;
    const std::unique_ptr<Object> client = createclrinstance(system_assembly, web_client_class, reason);
    if (client == nullptr) return false;
    const std::vector<Value> arguments{url_on_server(curl), http_target(curl)};
    return succeeds([&] { (*client->method("DownloadFile"))(arguments); });
}

std::unique_ptr<Object> ftp_internet::createclrinstance(std::string_view lclibrary, std::string_view lcclass,
                                                        std::string& lcerror) {
    if (lcclass != web_client_class) {
        lcerror = fmt::format("The class {} of {} is not available", lcclass, lclibrary);
        return nullptr;
    }
    auto client = std::make_unique<Object>();
    client->expose_method(
        "DownloadFile", [&runtime = runtime_, timeout = std::chrono::seconds(ntimeout)](Arguments arguments) {
            if (arguments.size() != 2)
                fail(Errc::invalid_argument, "DownloadFile takes an address and a file");
            net::http_download(runtime.network, {.url = arguments[0].text(), .timeout = timeout},
                               runtime.files, arguments[1].text());
            return Value(true);
        });
    return client;
}

bool ftp_internet::http_connectto(net::Socket& hsocket, const std::string& chostip, int nport) {
    return attempt([&] { hsocket.connect(chostip, nport); });
}

std::string ftp_internet::http_urlgetserver(std::string_view curl) {
    return net::server_of(curl).host;
}

}  // namespace virmo::backup
