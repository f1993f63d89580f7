/*
 * Draws icons from short lists of strokes instead of image files. A name is reduced to its stem,
 * exchanged if it is a further name, and looked up in the table of drawings, whose strokes are
 * then painted in order at three sizes. Strokes use a grid of 16 by 16 that the painter scales, so
 * coordinates and line widths are in grid units and not in pixels.
 */
#include <QPainter>

#include "platform/base/text.h"
#include "platform/gui/convert.h"
#include "platform/gui/pictures.h"

namespace virmo::gui {
namespace {

constexpr QRgb ink = 0x37474F, white = 0xFFFFFF, grey = 0xB0BEC5, blue = 0x1E78D2, green = 0x2E9E4F,
               red = 0xD23C32, amber = 0xF2B632;

/// One stroke of a drawing on a grid of 16 by 16.
struct Stroke {
    enum Kind {
        line,  ///< through the points
        area,  ///< filled between the points, with an outline
        oval,  ///< filled between two corners, with an outline
    };

    Kind kind;
    QRgb colour;
    /// x and y in turn.
    std::vector<qreal> points;
};
using enum Stroke::Kind;

const text::NameMap<std::vector<Stroke>>& drawings() {
    // Strokes that several drawings share. They are declared ahead of the table, which copies them
    // when it is first built.
    static const Stroke page{area, white, {3, 1, 10, 1, 13, 4, 13, 15, 3, 15}};
    static const Stroke disk{area, grey, {1, 5, 15, 5, 15, 11, 1, 11}};
    static const Stroke lamp{line, green, {11, 8, 13, 8}};
    static const std::vector<Stroke> pdf{page, {area, red, {1, 8, 11, 8, 11, 12, 1, 12}}};
    static const std::vector<Stroke> letter{{area, white, {1, 3, 15, 3, 15, 13, 1, 13}},
                                            {line, blue, {2, 4, 8, 9, 14, 4}}};
    static const std::vector<Stroke> diskette{{area, blue, {2, 2, 12, 2, 14, 4, 14, 14, 2, 14}},
                                              {area, grey, {5, 2, 11, 2, 11, 6, 5, 6}},
                                              {area, white, {4, 9, 12, 9, 12, 14, 4, 14}}};
    // Later strokes cover earlier ones, so the background comes first: `sql` stacks its ovals from
    // the bottom up, and in `print` the last sheet lies over the disk from y 9 to 11. Keys are
    // bare stems, since drawing() looks up nothing else.
    static const text::NameMap<std::vector<Stroke>> all = {
        {"new", {page, {line, green, {8, 6, 8, 12}}, {line, green, {5, 9, 11, 9}}}},
        {"wzedit", {page, {area, amber, {6, 12, 7, 9, 13, 3, 15, 5, 9, 11}}}},
        {"wzdelete", {{line, red, {3, 3, 13, 13}}, {line, red, {13, 3, 3, 13}}}},
        {"text",
         {page, {line, grey, {5, 6, 11, 6}}, {line, grey, {5, 9, 11, 9}}, {line, grey, {5, 12, 9, 12}}}},
        {"pdf_online", pdf},
        {"adobe", pdf},
        {"xmlfile", {page, {line, blue, {7, 7, 5, 9, 7, 11}}, {line, blue, {9, 7, 11, 9, 9, 11}}}},
        {"edane", {page, {area, green, {6, 8, 11, 8, 11, 5, 15, 9.5, 11, 14, 11, 11, 6, 11}}}},
        {"send", letter},
        {"email", letter},
        {"preferences",
         {{line, grey, {1, 5, 15, 5}},
          {line, grey, {1, 11, 15, 11}},
          {oval, blue, {3, 3, 7, 7}},
          {oval, blue, {9, 9, 13, 13}}}},
        {"print",
         {{area, white, {4, 1, 12, 1, 12, 5, 4, 5}}, disk, {area, white, {4, 9, 12, 9, 12, 15, 4, 15}}}},
        {"filter", {{area, blue, {1, 2, 15, 2, 10, 8, 10, 14, 6, 12, 6, 8}}}},
        {"sum", {{line, ink, {12, 3, 4, 3, 9, 8, 4, 13, 12, 13}}}},
        {"columns",
         {{area, white, {1, 2, 15, 2, 15, 14, 1, 14}}, {area, blue, {6, 2, 10, 2, 10, 14, 6, 14}}}},
        {"check", {{line, green, {2, 9, 6, 13, 14, 3}}}},
        {"graf",
         {{area, blue, {2, 14, 2, 8, 5, 8, 5, 14}},
          {area, green, {7, 14, 7, 3, 10, 3, 10, 14}},
          {area, amber, {12, 14, 12, 10, 15, 10, 15, 14}},
          {line, ink, {1, 15, 15, 15}}}},
        {"exit",
         {{area, amber, {2, 1, 9, 1, 9, 15, 2, 15}}, {line, red, {7, 8, 15, 8, 12, 5, 15, 8, 12, 11}}}},
        {"folder", {{area, amber, {1, 3, 6, 3, 8, 5, 15, 5, 15, 13, 1, 13}}}},
        {"save", diskette},
        {"drvfl", diskette},
        {"drive", {disk, lamp}},
        {"drvnet", {{line, blue, {8, 11, 8, 14, 2, 14, 14, 14}}, disk, lamp}},
        {"drvcd", {{oval, grey, {1, 1, 15, 15}}, {oval, white, {6, 6, 10, 10}}}},
        {"ftpin", {{oval, blue, {1, 1, 15, 15}}, {oval, blue, {5, 1, 11, 15}}, {line, white, {2, 8, 14, 8}}}},
        {"sql", {{oval, amber, {2, 9, 14, 15}}, {oval, amber, {2, 5, 14, 11}}, {oval, amber, {2, 1, 14, 7}}}},
        {"pozadie1",
         {{area, blue, {1, 3, 8, 4, 15, 3, 15, 13, 8, 14, 1, 13}},
          {area, white, {2, 2, 8, 3.5, 8, 13, 2, 11.5}},
          {area, white, {14, 2, 8, 3.5, 8, 13, 14, 11.5}},
          {line, green, {9.8, 8, 10.8, 9.2, 12.4, 5.5}}}},
    };
    return all;
}

/// Further names under which a drawing is asked for.
const text::NameMap<std::string>& other_names() {
    // Each target must be a key of drawings(), because only one step is followed: a target that is
    // itself a further name would find nothing.
    static const text::NameMap<std::string> all = {
        {"drive_fddxp", "drvfl"},    {"drive_hddxp", "drive"},   {"drive_netxp", "drvnet"},
        {"drive_cdxp", "drvcd"},     {"drive_dirnet", "folder"}, {"internet", "ftpin"},
        {"externaldatabase", "sql"},
    };
    return all;
}

void draw(QPainter& painter, const Stroke& stroke) {
    QPolygonF points;
    // Takes the numbers in pairs: {11, 8, 13, 8} gives the points (11, 8) and (13, 8). An odd last
    // number is dropped.
    for (std::size_t i = 0; i + 1 < stroke.points.size(); i += 2) {
        points.append({stroke.points[i], stroke.points[i + 1]});
    }
    const bool is_line = stroke.kind == line;
    // A line shows its own colour; a shape keeps that for the filling and gets an ink outline. At
    // 32 pixels the widths 1.6 and 0.8 become 3.2 and 1.6.
    painter.setPen(QPen(QColor(is_line ? stroke.colour : ink), is_line ? 1.6 : 0.8, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(stroke.colour));
    switch (stroke.kind) {
        case line: return painter.drawPolyline(points);
        case area: return painter.drawPolygon(points);
        // The corners (3, 3) and (7, 7) give a circle 4 wide around (5, 5).
        case oval: return painter.drawEllipse(points.boundingRect());
    }
}

QPixmap render(const std::vector<Stroke>& strokes, int size) {
    constexpr qreal grid = 16;
    QPixmap picture(size, size);
    // A new pixmap has undefined contents, and the strokes leave parts of it bare.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 32 the factor is 2, so (13, 4) lands on (26, 8). The grid is a qreal, which keeps
    // the division from dropping fractions.
    painter.scale(size / grid, size / grid);
    for (const Stroke& stroke : strokes) draw(painter, stroke);
    // The painter must let go of the pixmap before it is handed over.
    painter.end();
    return picture;
}

}  // namespace

// An unknown name gives a null icon. Pixmaps need a QGuiApplication, so call this only once there
// is one.
QIcon drawing(std::string_view name) {
    QIcon icon;
    const std::string stem = host::path::stem(text::trim(name));
    const auto other = other_names().find(stem);
    const auto found = drawings().find(other == other_names().end() ? stem : other->second);
    if (found == drawings().end()) return icon;
    // QIcon scales pixmaps down but not up, so the largest size sets the limit.
    for (const int size : {16, 32, 128}) icon.addPixmap(render(found->second, size));
    return icon;
}

}  // namespace virmo::gui
