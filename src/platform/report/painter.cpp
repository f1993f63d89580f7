/*
 * Turns finished marks into painter calls, for a printer or a PDF alike. Adding a page sets the
 * paper, starts the page, scales the painter so that marks can be drawn in `Length`s, and draws
 * them in their order. The first page begins the painter, which stays active until the finish ends
 * it; fonts and decoded images are kept from page to page.
 */
#include "platform/report/painter.h"

#include <QPageLayout>

namespace virmo::report {
namespace {

constexpr std::size_t images_kept = 64;

QPen outline(const Style& style) {
    // Flat caps end a line exactly at its end points instead of lengthening it by half the pen.
    QPen pen(QColor(style.color), style.pen_width(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (style.pen == Pen::none) pen.setStyle(Qt::NoPen);
    if (style.pen == Pen::dotted) pen.setStyle(Qt::DotLine);
    if (style.pen == Pen::dashed) pen.setStyle(Qt::DashLine);
    return pen;
}

void draw_box(QPainter& painter, const Mark& mark) {
    const Style& style = *mark.style;
    const Size radii = style.corner_radii(mark.box);
    painter.setPen(outline(style));
    painter.setBrush(style.fill ? QBrush(QColor(*style.fill)) : QBrush());
    painter.drawRoundedRect(qt_rect(mark.box), radii.width, radii.height);
}

void draw_line(QPainter& painter, const Mark& mark) {
    painter.setPen(outline(*mark.style));
    painter.drawLine(QLineF(mark.box.x, mark.box.y, mark.box.right(), mark.box.bottom()));
}

QPageLayout page_layout(Size paper) {
    // Qt wants the upright size and turns it by the orientation: paper of 297 by 210 mm is passed
    // as 210 by 297, landscape.
    const auto [shorter, longer] = std::minmax(paper.width, paper.height);
    QPageLayout layout(QPageSize(QSizeF(shorter, longer) / millimetre, QPageSize::Millimeter),
                       paper.width > paper.height ? QPageLayout::Landscape : QPageLayout::Portrait, {});
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

}  // namespace

QString printable(std::string_view text) {
    return QString::fromUtf8(text).removeIf([](QChar character) { return character < u' '; });
}

ImagePlacement::ImagePlacement(const Mark& mark, QSizeF pixels)
    : target(qt_rect(mark.box)), source({}, pixels) {
    // An image counts as 96 pixels to the inch. Clipped, one of 192 by 96 pixels in a box one inch
    // square shows its left 96 by 96 pixels. Scaled, it shrinks to 1 by 0.5 inch at the top left.
    // Otherwise the whole image is stretched over the box.
    constexpr Length pixel = inch / 96;
    if (mark.style->fit == ImageFit::scale) {
        target.setSize(pixels.scaled(target.size(), Qt::KeepAspectRatio));
    } else if (mark.style->fit == ImageFit::clip) {
        target.setSize(target.size().boundedTo(pixels * pixel));
        source.setSize(target.size() / pixel);
    }
}

void MarkPainter::draw(QPainter& painter, const Mark& mark) {
    switch (mark.kind) {
        case Mark::Kind::text: return draw_text(painter, mark);
        case Mark::Kind::line: return draw_line(painter, mark);
        case Mark::Kind::box: return draw_box(painter, mark);
        case Mark::Kind::image: return draw_image(painter, mark);
    }
}

void MarkPainter::draw_text(QPainter& painter, const Mark& mark) {
    const Style& style = *mark.style;
    Typeface& typeface = typefaces_[style.font];
    if (style.fill) painter.fillRect(qt_rect(mark.box), QColor(*style.fill));
    if (painter.font() != typeface.font()) painter.setFont(typeface.font());
    painter.setPen(QColor(style.color));
    painter.drawText(QPointF(typeface.left_edge(mark), mark.box.y + typeface.ascent()),
                     printable(mark.content));
}

void MarkPainter::draw_image(QPainter& painter, const Mark& mark) {
    // Emptied before the lookup, so that the reference taken next stays valid.
    if (images_.size() >= images_kept) images_.clear();
    QImage& image = images_[mark.content];
    if (image.isNull() && !image.loadFromData(QByteArrayView(mark.content))) return;

    const ImagePlacement placement(mark, image.size());
    painter.drawImage(placement.target, image, placement.source);
}

void PagedPainter::add(const Page& page) {
    device_.setPageLayout(page_layout(page.paper));
    if (!(painter_.isActive() ? device_.newPage() : painter_.begin(&device_))) {
        fail(Errc::write_failed, "The printer does not take the page");
    }
    // Barcodes must not be blurred by compression.
    painter_.setRenderHint(QPainter::LosslessImageRendering);
    // Replaces the transform, so pages do not add up their scales. At 600 dpi, a mark one inch
    // from the left lands 600 units in.
    painter_.setTransform(QTransform::fromScale(device_.logicalDpiX() / inch, device_.logicalDpiY() / inch));
    for (const Mark& mark : page.marks) marks_.draw(painter_, mark);
}

bool PagedPainter::finish() {
    if (!painter_.isActive()) return false;
    if (!painter_.end()) fail(Errc::write_failed, "The printer does not take the job");
    return true;
}

}  // namespace virmo::report
