#include "support/doubles.h"

#include <ostream>

std::ostream& virmo::host::operator<<(std::ostream& out, const Message& message) {
    return out << '[' << message.caption << ", flags " << message.flags << "] " << message.text;
}

namespace virmo::test {

std::vector<std::string> ScriptedDialogs::texts() const {
    std::vector<std::string> result;
    for (const host::Message& message : messages) result.push_back(message.text);
    return result;
}

host::Button ScriptedDialogs::show(const host::Message& message) {
    messages.push_back(message);
    if (on_message) on_message(message);
    if (answers.empty()) return message.default_button();
    const host::Button answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDialogs::choice() {
    if (choices.empty()) return std::nullopt;
    std::string chosen = std::move(choices.front());
    choices.pop_front();
    return chosen;
}

}  // namespace virmo::test
