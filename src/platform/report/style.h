#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace virmo::report {

/// In ten-thousandths of an inch, the unit of definition files.
using Length = double;

constexpr Length inch = 10'000;
constexpr Length millimetre = inch / 25.4;
constexpr Length point = inch / 72;

struct Size {
    Length width = 0;
    Length height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Length x = 0;
    Length y = 0;
    Length width = 0;
    Length height = 0;

    Length right() const { return x + width; }
    Length bottom() const { return y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

/// 0xRRGGBB.
using Color = std::uint32_t;

struct Font {
    std::string face = "Arial";
    int size = 10;  ///< in points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend auto operator<=>(const Font&, const Font&) = default;
};

// The numbers of these three are the codes of definition files.
enum class Alignment { left, right, centre };
enum class Pen { none = 0, dotted = 1, dashed = 2, solid = 8 };
enum class ImageFit { clip, scale, stretch };

/// How something is drawn.
struct Style {
    Font font;
    Alignment alignment = Alignment::left;
    Color color = 0;            ///< of text, lines and borders
    std::optional<Color> fill;  ///< of a box, or behind a text
    Pen pen = Pen::solid;
    int pen_size = 1;  ///< in 96ths of an inch; 0 is a hairline
    int rounding = 0;  ///< of a box's corners in 96ths of an inch; `ellipse` rounds all of it
    ImageFit fit = ImageFit::scale;

    static constexpr int ellipse = 99;

    Length pen_width() const { return pen_size > 0 ? pen_size * inch / 96 : point / 4; }
    Size corner_radii(const Rect& box) const {
        const Length radius = rounding >= ellipse ? box.width + box.height : rounding * inch / 192;
        return {std::min(radius, box.width / 2), std::min(radius, box.height / 2)};
    }

    friend bool operator==(const Style&, const Style&) = default;
};

}  // namespace virmo::report
