#include "platform/odbc/quoting.h"

#include "platform/base/error.h"
#include "platform/base/text.h"

namespace virmo::odbc {
namespace {

/// Drivers take a NUL for the end of the statement, which would leave the delimiter open.
void refuse_nul(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        fail(Errc::invalid_argument, "A NUL character cannot be part of a statement");
    }
}

}  // namespace

std::string identifier(std::string_view name) {
    if (name.empty()) fail(Errc::invalid_argument, "A name on the server cannot be empty");
    refuse_nul(name);
    return '[' + text::replace_all(name, "]", "]]") + ']';
}

std::string identifiers(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + identifier(name);
    return list;
}

std::string literal(std::string_view text) {
    refuse_nul(text);
    return "N'" + text::replace_all(text, "'", "''") + '\'';
}

TableName TableName::parse(std::string_view name) {
    constexpr std::string_view schema = ".dbo.";
    name = text::trim_view(name);
    for (std::size_t at = name.size(); at-- > 0;) {
        if (text::starts_ignoring_case(name.substr(at), schema)) {
            return {std::string(name.substr(at + schema.size())), std::string(name.substr(0, at))};
        }
    }
    if (text::starts_ignoring_case(name, schema.substr(1))) name.remove_prefix(schema.size() - 1);
    return std::string(name);
}

std::string TableName::sql() const {
    return database.empty() ? identifier(table) : identifier(database) + ".[dbo]." + identifier(table);
}

}  // namespace virmo::odbc
