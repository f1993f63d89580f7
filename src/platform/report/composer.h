#pragma once

#include "platform/report/block.h"
#include "platform/report/totals.h"

namespace virmo::report {

class Typeface;
class Typefaces;

/// Makes the block of one band for the current row: evaluates its items, breaks their texts and moves down
/// what the stretching ones push.
class Composer {
public:
    /// Registers the totals of the band's fields. All four must outlive the composer.
    Composer(const Band& band, const db::Cursor& rows, Totals& totals, Typefaces& typefaces);

    const Band& band() const { return band_; }
    Block compose();

private:
    struct Element {
        const Item& item;
        std::shared_ptr<const Style> style;
        Typeface* typeface;  ///< null unless it is a text
        Formula print_when;
        Formula value;
        std::optional<std::size_t> total;

        // For the current row.
        bool shown = false;
        std::vector<std::string> lines;
        Length shift = 0;
        Length growth = 0;
    };

    std::vector<std::string> lines_of(const Element& element) const;
    std::string image_of(const Element& element) const;
    /// Sets the shift and growth of each element, and gives the growth of the band.
    Length stretch();
    void draw(Element& element, Length band_growth, std::vector<Mark>& marks) const;

    const Band& band_;
    db::Session& session_;
    const Totals& totals_;
    std::vector<Element> elements_;
    /// The positions in `elements_`, from the top of the band down.
    std::vector<std::size_t> downwards_;
};

}  // namespace virmo::report
