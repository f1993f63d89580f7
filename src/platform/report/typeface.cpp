/*
 * Measures and breaks text by adding up the widths of single characters. `width`, `fitting` and
 * through it `wrap` all rely on `advance`, which keeps each width it has looked up, so they agree
 * with one another.
 */
#include "platform/report/typeface.h"

#include "platform/base/text.h"
#include "platform/report/toolkit.h"

namespace virmo::report {
namespace {

QFont qt_font(const Font& font) {
    QFont result(QString::fromStdString(font.face));
    // One pixel stands for one `Length` unit: 10 points are 10 * 10000 / 72, rounded to 1389.
    result.setPixelSize(qRound(std::clamp(font.size, 1, 200) * point));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    // A line is then exactly as wide as the sum of its characters, at any zoom and in any output.
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setKerning(false);
    result.setStyleStrategy(QFont::PreferNoShaping);
    return result;
}

}  // namespace

Typeface::Typeface(const Font& font)
    : font_(qt_font(font)),
      metrics_(font_),
      ascent_(metrics_.ascent()),
      line_height_(std::max(metrics_.lineSpacing(), point)) {}

Length Typeface::advance(char32_t character) {
    const auto [known, is_new] = advances_.try_emplace(character);
    // Control characters keep the width 0 that `try_emplace` gave them.
    if (is_new && character >= ' ')
        known->second = metrics_.horizontalAdvance(QString::fromUcs4(&character, 1));
    return known->second;
}

Length Typeface::width(std::string_view line) {
    Length total = 0;
    while (!line.empty()) total += advance(text::take_character(line));
    return total;
}

Length Typeface::left_edge(const Mark& mark) {
    if (mark.style->alignment == Alignment::left) return mark.box.x;
    // Negative for a text wider than its box, which then begins to the left of it.
    const Length spare = mark.box.width - width(mark.content);
    return mark.box.x + (mark.style->alignment == Alignment::right ? spare : spare / 2);
}

std::size_t Typeface::fitting(std::string_view line, Length width) {
    std::size_t taken = 0;
    for (std::string_view rest = line; !rest.empty(); taken = line.size() - rest.size()) {
        width -= advance(text::take_character(rest));
        // The first character is taken even if it is too wide; without that `wrap` would never get
        // to the end.
        if (width < 0 && taken > 0) break;
    }
    return taken;
}

std::vector<std::string> Typeface::wrap(std::string_view text, Length width) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : text::lines(text)) {
        std::string_view rest = text::trim_right_view(paragraph);
        // Runs at least once, so an empty paragraph still gives an empty line.
        do {
            std::size_t end = fitting(rest, width);
            // A blank right at `end` counts too. If five characters of "one two" fit, the blank at
            // 3 is found, and the lines are "one" and "two".
            const std::size_t blank = rest.rfind(' ', end);
            if (end < rest.size() && blank != std::string_view::npos && blank > 0) end = blank;
            lines.push_back(text::trim_right(rest.substr(0, end)));
            rest = text::trim_view(rest.substr(end));
        } while (!rest.empty());
    }
    return lines;
}

Typefaces::Typefaces() {
    // Has to happen before the first `Typeface` is made, as its font measures need a running Qt.
    require_toolkit();
}

}  // namespace virmo::report
