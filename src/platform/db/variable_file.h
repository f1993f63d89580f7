#pragma once

#include <optional>
#include <variant>

#include "platform/expr/variables.h"
#include "platform/host/files.h"

namespace virmo::db {

/// The content of a memory-variable file. The file keeps names in upper case and texts in code page 1250.
using SavedVariables = text::NameMap<std::variant<Value, Array>>;

/// Throws `text_does_not_fit` for a text outside the code page, and `invalid_argument` for an empty name or
/// an array of more than 65,535 rows or columns. A number keeps the digits of a double, or all of them when
/// it fits the currency type.
std::string encode_variables(const SavedVariables& variables);
/// Throws `damaged_file`, naming `source`.
SavedVariables decode_variables(std::string_view bytes, const std::string& source);

/// Leaves the old file or the new one, whatever happens.
void save_variables(const host::Files& files, std::string_view path, const SavedVariables& variables);
SavedVariables load_variables(const host::Files& files, std::string_view path);

/// Declares the saved variables over those of the same names. All others stay.
void restore_variables(const SavedVariables& saved, expr::Variables& variables);

/// The saved value when there is one of type `T`, else nothing.
template <typename T>
std::optional<T> saved_as(const SavedVariables& saved, std::string_view name) {
    const auto found = saved.find(name);
    const Value* value = found == saved.end() ? nullptr : std::get_if<Value>(&found->second);
    if (value == nullptr || value->type() != Value(T()).type()) return std::nullopt;
    return value_as<T>(*value);
}

/// The saved value when there is one of the fallback's type, else the fallback.
template <typename T>
T saved_or(const SavedVariables& saved, std::string_view name, T fallback) {
    return saved_as<T>(saved, name).value_or(std::move(fallback));
}

}  // namespace virmo::db
