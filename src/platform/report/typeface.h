#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/report/output.h"

namespace virmo::report {

/// A font with its measures, which do not depend on any device: every output breaks lines alike.
class Typeface {
public:
    explicit Typeface(const Font& font);

    /// Sized for a painter that draws in `Length`s.
    const QFont& font() const { return font_; }
    Length ascent() const { return ascent_; }
    Length line_height() const { return line_height_; }

    Length width(std::string_view line);
    /// Where a text mark begins, by its alignment.
    Length left_edge(const Mark& mark);

    /// Breaks a text at its line ends, and between words where it is too wide. A word wider than a whole
    /// line is broken within.
    std::vector<std::string> wrap(std::string_view text, Length width);
    /// The bytes at the start of a line that fit into the width: at least those of one character.
    std::size_t fitting(std::string_view line, Length width);

private:
    Length advance(char32_t character);

    QFont font_;
    QFontMetricsF metrics_;
    Length ascent_;
    Length line_height_;
    std::unordered_map<char32_t, Length> advances_;
};

/// Each typeface, made once.
class Typefaces {
public:
    Typefaces();

    Typeface& operator[](const Font& font) { return known_.try_emplace(font, font).first->second; }

private:
    std::map<Font, Typeface> known_;
};

}  // namespace virmo::report
