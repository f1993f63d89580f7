#pragma once

#include <fmt/core.h>

#include "platform/base/text.h"

namespace virmo::printing {

constexpr std::string_view report_kind = "FRX";
constexpr std::string_view label_kind = "LBX";

/// The extension for a `reporttype` of the report list.
inline std::string_view kind_of(std::string_view reporttype) {
    return reporttype.starts_with('L') ? label_kind : report_kind;
}

inline std::string file_name(std::string_view report, std::string_view kind) {
    return text::upper(fmt::format("{}.{}", text::trim_view(report), kind));
}

}  // namespace virmo::printing
