/*
 * Turns a code and type-erased arguments into a thrown, formatted `Error`.
 */
#include "platform/base/error.h"

namespace virmo::inline base {

void throw_error(Errc code, fmt::string_view format, fmt::format_args arguments) {
    throw Error(code, fmt::vformat(format, arguments));
}

}  // namespace virmo::inline base
