#include "platform/host/dialogs.h"

#include <algorithm>
#include <ostream>

#include "platform/base/text.h"

namespace virmo::host {

std::vector<Button> Message::buttons() const {
    switch (flags & 0x0F) {
        case box::ok_cancel: return {Button::ok, Button::cancel};
        case box::abort_retry_ignore: return {Button::abort, Button::retry, Button::ignore};
        case box::yes_no_cancel: return {Button::yes, Button::no, Button::cancel};
        case box::yes_no: return {Button::yes, Button::no};
        case box::retry_cancel: return {Button::retry, Button::cancel};
        default: return {Button::ok};
    }
}

Button Message::default_button() const {
    const std::vector<Button> offered = buttons();
    const auto position = static_cast<std::size_t>(flags / box::second_default % 4);
    return offered[position < offered.size() ? position : 0];
}

Button ConsoleDialogs::show(const Message& message) {
    write_line(message.caption.empty() ? message.text : message.caption + ": " + message.text);
    return message.default_button();
}

void ConsoleDialogs::write_line(const std::string& text) {
    out_ << text::join(text::lines(text), "\n") << '\n' << std::flush;
}

}  // namespace virmo::host
