/*
 * Turns a band into a block of marks. The constructor prepares an element for each item; `compose`
 * then makes three passes: which items show and with what lines, how far the band grows, and
 * drawing. The order matters, as growth depends on the number of lines and drawing on the growth,
 * and drawing moves the lines out of the elements.
 */
#include "platform/report/composer.h"

#include <numeric>

#include "platform/db/session.h"
#include "platform/expr/picture.h"
#include "platform/report/typeface.h"

namespace virmo::report {
namespace {

/// Fonts differ a little between machines; a text may exceed its field by this much before it is cut.
constexpr Length slack = millimetre / 2;

std::vector<std::string> fit_text(const std::string& text, const Item& field, Typeface& typeface) {
    const Length width = field.box.width + slack;
    // Whole lines that fit: a height, slack included, of 2.8 lines gives 2. A field lower than one
    // line has room 0 and, unless it stretches, still shows one line.
    const auto room = static_cast<std::size_t>((field.box.height + slack) / typeface.line_height());
    if (!field.stretch && room <= 1) {
        const std::string_view line = std::string_view(text).substr(0, text.find_first_of("\r\n"));
        return {std::string(line.substr(0, typeface.fitting(line, width)))};
    }
    std::vector<std::string> lines = typeface.wrap(text, width);
    if (!field.stretch && lines.size() > room) lines.resize(room);
    return lines;
}

}  // namespace

Composer::Composer(const Band& band, const db::Cursor& rows, Totals& totals, Typefaces& typefaces)
    : band_(band), session_(rows.session()), totals_(totals), downwards_(band.items.size()) {
    using enum Item::Kind;
    // Keeps the address of a typeface, so `typefaces` must outlive the composer. Lines, boxes and
    // images have none, by which `draw` tells them from texts.
    for (const Item& item : band.items) {
        const bool is_total = item.kind == field && item.total.kind != Total::Kind::none;
        elements_.push_back({item, std::make_shared<const Style>(item.style),
                             item.kind == label || item.kind == field ? &typefaces[item.style.font] : nullptr,
                             Formula(rows, item.print_when),
                             Formula(rows, item.kind == field || item.kind == image ? item.content : ""),
                             is_total ? std::optional(totals.add(item)) : std::nullopt});
    }
    std::iota(downwards_.begin(), downwards_.end(), 0);
    // `stretch` goes from top to bottom by these positions, while `elements_` keeps the order of
    // the items for drawing.
    std::ranges::stable_sort(downwards_, {},
                             [&](std::size_t position) { return band.items[position].box.y; });
}

Block Composer::compose() {
    for (Element& element : elements_) {
        element.shown = element.print_when.holds();
        element.lines = element.shown && element.typeface ? lines_of(element) : std::vector<std::string>();
    }
    const Length growth = stretch();

    Block block{band_.height + growth};
    block.marks.reserve(elements_.size());
    for (Element& element : elements_) {
        if (element.shown) draw(element, growth, block.marks);
    }
    return block;
}

std::vector<std::string> Composer::lines_of(const Element& element) const {
    const Item& item = element.item;
    if (item.kind == Item::Kind::label) return text::lines(item.content);

    const Value value = element.total ? totals_[*element.total] : element.value.value();
    const std::string shown = expr::transform(value, item.picture, session_.environment().formats);
    std::string text = item.style.alignment == Alignment::left ? text::trim_right(shown) : text::trim(shown);
    // A number or a date that is cut would read as another one, so it runs over instead.
    if (!value.is_text()) return {std::move(text)};
    return fit_text(text, item, *element.typeface);
}

std::string Composer::image_of(const Element& element) const {
    const Value value = element.value.value();
    if (value.type() == Type::bytes) return value.bytes().data;
    if (!value.is_text() || value.is_empty()) return {};

    const host::Files& files = session_.storage.files;
    const auto path = files.find(text::trim(value.text()));
    // A picture that is not found gives no bytes, so `draw` leaves its place empty.
    return path ? files.read(*path) : std::string();
}

Length Composer::stretch() {
    std::vector<const Element*> grown;
    Length band_growth = 0;
    for (const std::size_t position : downwards_) {
        Element& element = elements_[position];
        const Item& item = element.item;
        element.shift = element.growth = 0;
        for (const Element* above : grown) {
            // A floating item is pushed by what has grown wholly above it, give or take `slack`;
            // the horizontal place plays no part. Going downwards, the shifts above are final: an
            // item that moved by 10 and grew by 20 moves this one by 30.
            if (item.anchor != Item::Anchor::floating || above->item.box.bottom() > item.box.y + slack)
                continue;
            element.shift = std::max(element.shift, above->shift + above->growth);
        }
        // Lines, boxes and images have no text lines and stop here, before their null typeface
        // would be used.
        if (!item.stretch || element.lines.size() <= 1) continue;

        const Length line = element.typeface->line_height();
        // Three lines of 12 in a box of 20 grow by 36 - 20 = 16. A box lower than one line counts
        // as one line high.
        element.growth = std::max(0.0, line * element.lines.size() - std::max(item.box.height, line));
        band_growth = std::max(band_growth, element.shift + element.growth);
        grown.push_back(&element);
    }
    return band_growth;
}

void Composer::draw(Element& element, Length band_growth, std::vector<Mark>& marks) const {
    const Item& item = element.item;
    Rect box = item.box;
    // A bottom item keeps its distance from the band's lower edge: with a band growth of 24 and
    // its own of 10 it moves by 14.
    box.y += item.anchor == Item::Anchor::bottom ? band_growth - element.growth : element.shift;

    if (element.typeface != nullptr) {
        box.height = element.typeface->line_height();
        for (std::string& line : element.lines) {
            if (!line.empty()) marks.push_back({Mark::Kind::text, box, std::move(line), element.style});
            box.y += box.height;
        }
    } else if (item.kind == Item::Kind::image) {
        std::string bytes = image_of(element);
        if (!bytes.empty()) marks.push_back({Mark::Kind::image, box, std::move(bytes), element.style});
    } else {
        Mark& mark = marks.emplace_back(shape_mark(item.kind, box, element.style));
        // What the shift used up is taken off: a band growth of 24 after a shift of 10 lengthens
        // the mark by 14, so its lower end moves by 24. Horizontal lines have no height and stay
        // as they are.
        if (item.stretch && mark.box.height > 0) mark.box.height += band_growth - (box.y - item.box.y);
    }
}

}  // namespace virmo::report
