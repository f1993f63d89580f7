/*
 * Composes document numbers from a prefix, a zero-filled counter and a suffix, and takes them
 * apart again. With "FA", "/24" and 4 digits, counter 17 gives "FA0017/24"; `counter_of` gets 17
 * back from it, and `after` gives "FA0018/24".
 */
#include "frame/number_mask.h"

#include <algorithm>

#include "platform/base/text.h"

namespace virmo::frame {
namespace {

// The width is never less than the content's length, so a long counter stays whole: 12345 with 4
// digits remains "12345".
std::string filled(std::string_view content, std::size_t width, char fill) {
    return text::pad_left(content, std::max(width, text::length(content)), fill);
}

}  // namespace

// A negative count of digits must become 0 here, since `digits_` is unsigned and would turn it
// into a huge width.
NumberMask::NumberMask(std::string_view prefix, std::string_view suffix, int digits, std::size_t width)
    : prefix_(text::trim(prefix)), suffix_(text::trim(suffix)), digits_(std::max(digits, 0)), width_(width) {}

std::string NumberMask::number(const Decimal& counter) const {
    return filled(prefix_ + filled(counter.to_string(), digits_, '0') + suffix_, width_, ' ');
}

bool NumberMask::fits(std::string_view number) const {
    number = text::trim_view(number);
    return number.starts_with(prefix_) && number.ends_with(suffix_);
}

std::string NumberMask::middle_of(std::string_view number) const {
    const std::string rest = text::mid(text::trim_view(number), text::length(prefix_));
    const std::size_t length = text::length(rest);
    // The minimum keeps the unsigned subtraction from wrapping: a rest of 1 character with a
    // suffix of 3 gives an empty middle.
    return text::left(rest, length - std::min(length, text::length(suffix_)));
}

Decimal NumberMask::counter_of(std::string_view number) const {
    return Decimal::leading(middle_of(number)).abs().rounded(0);
}

void read_anew(db::Cursor& template_table) {
    // A requery would replace the rows, so a template with unsaved changes is left alone.
    if (template_table.has_changes()) return;
    const db::PositionGuard position(template_table);
    if (template_table.kind() == db::CursorKind::server) template_table.requery();
}

}  // namespace virmo::frame
