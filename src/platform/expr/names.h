#pragma once

#include "platform/expr/environment.h"

/// What the names of an expression stand for among the variables. A leading `m` only says "the variable, not
/// the field". Failures are `unknown_name` errors.
namespace virmo::expr {

using Names = std::span<const std::string>;

/// A variable, the first element of an array, or a property of an object.
Value read_name(Names names, Variables& variables);
/// Null when the names lead to no object.
Object* find_object(Names names, const Variables& variables);
/// An element of an array, or the result of a routine or a method.
Value call_name(Names names, Arguments arguments, Environment& environment);

}  // namespace virmo::expr
