#pragma once

#include <string_view>

namespace virmo::suite {

/// A module whose periods are closed into archives.
struct Module {
    char letter;
    /// What the names of its archive folders begin with.
    std::string_view archive_code;
    /// Comma list.
    std::string_view databases;
};

inline constexpr Module closable_modules[] = {
    {'H', "HIM", "hnim"},          {'V', "SER", "servis,sklad,objed"}, {'U', "UCT", "ucty"},
    {'M', "MZD", "mzdy"},          {'S', "SKL", "sklad,objed"},        {'J', "JAZ", "jazdy"},
    {'Q', "JED", "jedalen,sklad"},
};

/// By its letter; all empty for a module that has no archives.
constexpr Module module_of(std::string_view capl) {
    for (const Module& module : closable_modules) {
        if (capl.starts_with(module.letter)) return module;
    }
    return {};
}

}  // namespace virmo::suite
