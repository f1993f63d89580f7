#pragma once

#include "platform/db/cursor.h"

namespace virmo::frame {

/// The form of the numbers of one series: a prefix, a counter and a suffix.
class NumberMask {
public:
    /// The counter is filled with zeros up to `digits`, and the number with leading blanks up to `width`.
    NumberMask(std::string_view prefix, std::string_view suffix, int digits, std::size_t width = 0);

    const std::string& prefix() const { return prefix_; }
    const std::string& suffix() const { return suffix_; }

    std::string number(const Decimal& counter) const;
    /// Whether the number begins with the prefix and ends with the suffix.
    bool fits(std::string_view number) const;
    /// What stands between the places of the prefix and the suffix, whatever those hold.
    std::string middle_of(std::string_view number) const;
    /// The whole number that the middle begins with, without a sign; 0 for none.
    Decimal counter_of(std::string_view number) const;
    std::string after(std::string_view last) const { return number(counter_of(last) + 1); }

private:
    std::string prefix_;
    std::string suffix_;
    std::size_t digits_;
    std::size_t width_;
};

/// Brings the last numbers that colleagues have stored into a numbering template, which stays on its row.
void read_anew(db::Cursor& template_table);

}  // namespace virmo::frame
