#pragma once

#include <optional>

#include "platform/base/value.h"

namespace virmo::expr {

/// An expression text that gives exactly this value under any settings. No content can end it early or make
/// it mean anything else, so this is the one way to put a value into a filter. An ordinary text stands in
/// apostrophes.
std::string literal(const Value& value);

/// The value of a text that is one literal, blanks aside, and nothing else. Nothing is evaluated.
std::optional<Value> parse_literal(std::string_view text);

}  // namespace virmo::expr
