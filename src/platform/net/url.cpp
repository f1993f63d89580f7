#include "platform/net/url.h"

#include "platform/net/library.h"

#include <memory>

namespace virmo::net {

host::Endpoint server_of(std::string_view url) {
    const std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl().url(), curl().url_cleanup);
    // The parser would read the first name of "http:///folder/file" as the host.
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos || url.substr(scheme_end + 3).starts_with('/')) return {};
    if (curl().url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), CURLU_ALLOW_SPACE) != CURLUE_OK)
        return {};

    const auto part = [&](CURLUPart which) {
        char* value = nullptr;
        const Finally release([&] { curl().free(value); });
        return std::string(
            curl().url_get(parsed.get(), which, &value, CURLU_DEFAULT_PORT) == CURLUE_OK ? value : "");
    };
    const std::string port = part(CURLUPART_PORT);
    return {part(CURLUPART_HOST), port.empty() ? 0 : std::stoi(port)};
}

}  // namespace virmo::net
