#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// The key of enciphered passwords and settings files: the setting `e_sifra`. An installation whose
/// definition table is older than that setting has its default.
inline std::string cipher_key(const runtime::Runtime& runtime) {
    return text::trim(runtime.variables.text("e_sifra", "dobru"));
}

}  // namespace virmo::frame
