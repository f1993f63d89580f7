#pragma once

#include "platform/base/text.h"
#include "platform/host/dialogs.h"

namespace virmo::backup {

/// What the user is told, before the cause, when a step of some kind fails.
struct Failure {
    std::string_view text;
    std::string_view caption;
};

constexpr Failure backup_failed{"Zálohovanie sa nepodarilo dokončiť.", "Zálohovanie údajov"};
constexpr std::string_view restore_caption = "Obnova údajov zo zálohy";
constexpr Failure restore_failed{"Obnovu údajov sa nepodarilo dokončiť.", restore_caption};
constexpr Failure unpacking_failed{"Zálohu sa nepodarilo rozbaliť.", "Obnova údajov"};

/// Runs a step, which may give a flag. Its `Error` is shown in a message box and becomes false.
template <typename Step>
bool reported(host::Dialogs& dialogs, const Failure& failure, Step&& step) {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Step>>) {
            step();
            return true;
        } else {
            return step();
        }
    } catch (const Error& error) {
        dialogs.message(fmt::format("{}\r\n{}", failure.text, error.what()), host::box::error,
                        std::string(failure.caption));
        return false;
    }
}

/// The same for one table's turn in a restore.
template <typename Step>
bool reported_for_table(host::Dialogs& dialogs, std::string_view alias, Step&& step) {
    const std::string text = fmt::format("Údaje tabuľky {} sa nepodarilo prevziať.", text::upper(alias));
    return reported(dialogs, {text, restore_caption}, step);
}

}  // namespace virmo::backup
