/*
 * Cuts pieces off a view without copying them; a request for too much fails before anything is
 * taken.
 */
#include "platform/base/bytes.h"

#include "platform/base/error.h"

namespace virmo::inline base {

std::string_view ByteReader::take(std::size_t count) {
    if (count > rest_.size()) fail(Errc::damaged_file, "{} is damaged: it ends too early", source_);
    const std::string_view piece = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return piece;
}

}  // namespace virmo::inline base
