/*
 * Keeps printer settings as a list of names and values in the order they came, so that unknown
 * ones survive a round trip through text. Names are compared without regard to case, and numbers
 * are parsed when asked for. Paper is stored upright in tenths of a millimetre and turned when it
 * is read.
 */
#include "platform/report/printer_settings.h"

#include <charconv>
#include <cmath>

#include "platform/base/text.h"

namespace virmo::report {
namespace {

constexpr Length tenth = millimetre / 10;
constexpr int custom_paper = 256;

/// Sizes in tenths of a millimetre.
struct Paper {
    int code;
    int width;
    int length;
};
constexpr Paper a4{9, 2100, 2970};
constexpr Paper papers[] = {a4, {1, 2159, 2794}, {5, 2159, 3556}, {8, 2970, 4200}, {11, 1480, 2100}};

Paper named_paper(const PrinterSettings& settings) {
    const Paper own{settings.number("PAPERSIZE", a4.code), settings.number("PAPERWIDTH"),
                    settings.number("PAPERLENGTH")};
    // A known code decides by itself, so a width and length left over from an earlier custom size
    // do no harm.
    for (const Paper& paper : papers) {
        if (paper.code == own.code) return paper;
    }
    // Sides from 5 mm to 3 m are accepted; otherwise the paper falls back to A4.
    const auto plausible = [](int side) { return side >= 50 && side <= 30'000; };
    return plausible(own.width) && plausible(own.length) ? own : a4;
}

}  // namespace

PrinterSettings::PrinterSettings(std::string_view text) {
    for (const std::string& line : text::lines(text)) {
        // Split at the first sign, so a value may contain others. A line without one is dropped,
        // and of two lines with the same name the later value wins.
        const std::size_t sign = line.find('=');
        if (sign != std::string::npos)
            set(text::trim(line.substr(0, sign)), text::trim(line.substr(sign + 1)));
    }
}

std::string PrinterSettings::text() const {
    std::string text;
    for (const auto& [name, value] : settings_) text.append(name).append("=").append(value).append("\r\n");
    return text;
}

std::string PrinterSettings::get(std::string_view name) const {
    for (const auto& [known, value] : settings_) {
        if (text::equal_ignoring_case(known, name)) return value;
    }
    return {};
}

int PrinterSettings::number(std::string_view name, int fallback) const {
    const std::string value = get(name);
    // Leaves the fallback as it is when the value is missing, does not start with a number or
    // overflows; "2x" gives 2.
    std::from_chars(value.data(), value.data() + value.size(), fallback);
    return fallback;
}

void PrinterSettings::set(std::string_view name, std::string_view value) {
    for (auto& [known, known_value] : settings_) {
        if (!text::equal_ignoring_case(known, name)) continue;
        known_value = value;
        return;
    }
    settings_.emplace_back(name, value);
}

Size PrinterSettings::paper() const {
    const Paper paper = named_paper(*this);
    if (landscape()) return {paper.length * tenth, paper.width * tenth};
    return {paper.width * tenth, paper.length * tenth};
}

void PrinterSettings::set_paper(Size size) {
    // Rounded, so that 215.9 by 279.4 mm gives exactly 2159 by 2794 and is found as code 1 despite
    // floating point.
    const int width = static_cast<int>(std::lround(size.width / tenth));
    const int length = static_cast<int>(std::lround(size.height / tenth));
    for (const Paper& paper : papers) {
        if (paper.width == width && paper.length == length) return set("PAPERSIZE", paper.code);
    }
    set("PAPERSIZE", custom_paper);
    set("PAPERWIDTH", width);
    set("PAPERLENGTH", length);
}

}  // namespace virmo::report
