#include "platform/net/failure.h"

#include <algorithm>

#include "platform/base/code_page.h"

namespace virmo::net {

std::string wire_text(std::string_view text) {
    std::optional<std::string> bytes = CodePage::windows().try_encode(text);
    // The text may be a password, so the error does not quote it.
    if (!bytes || std::ranges::any_of(*bytes, [](unsigned char byte) { return byte < ' '; }))
        throw Failure(Cause::invalid_address, "A name holds a character that cannot be sent to a server");
    return std::move(*bytes);
}

}  // namespace virmo::net
