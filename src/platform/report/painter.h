#pragma once

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <unordered_map>

#include "platform/report/typeface.h"

namespace virmo::report {

inline QRectF qt_rect(const Rect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

/// A mark's text without the control characters, which only a text printer understands.
QString printable(std::string_view text);

/// Where an image of so many pixels goes in its mark, and which of its pixels show there.
struct ImagePlacement {
    ImagePlacement(const Mark& mark, QSizeF pixels);

    QRectF target;
    QRectF source;
};

/// Draws marks with a painter that is scaled to `Length`s.
class MarkPainter {
public:
    void draw(QPainter& painter, const Mark& mark);
    Typeface& typeface(const Font& font) { return typefaces_[font]; }

private:
    void draw_text(QPainter& painter, const Mark& mark);
    void draw_image(QPainter& painter, const Mark& mark);

    Typefaces typefaces_;
    /// The latest images, so that a logo is decoded once and stored in a PDF once.
    std::unordered_map<std::string, QImage> images_;
};

/// Draws pages on a printer or into a PDF.
class PagedPainter {
public:
    explicit PagedPainter(QPagedPaintDevice& device) : device_(device) {}

    /// Throws `write_failed` when the device takes no page.
    void add(const Page& page);
    /// False when there was no page.
    bool finish();

private:
    QPagedPaintDevice& device_;
    QPainter painter_;
    MarkPainter marks_;
};

}  // namespace virmo::report
