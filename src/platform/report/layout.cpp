/*
 * Lays out a report as pages, taking the rows that meet a condition one by one. For each row
 * `Layout` closes and opens the groups whose keys changed and then prints the details; composers
 * turn bands into blocks, which go onto the sheet. A block that does not fit moves to the next
 * column or page, or is split. The cursor's row and the running totals are shared by all bands, so
 * footers must be composed before their totals restart. A report that mentions the page total is
 * laid out twice.
 */
#include "platform/report/layout.h"

#include <deque>

#include "platform/report/bands.h"
#include "platform/report/composer.h"
#include "platform/report/sheet.h"
#include "platform/report/typeface.h"

namespace virmo::report {
namespace {

/// By which a band may overrun its room: the heights of labels that fill a sheet exactly are rounded.
constexpr Length tolerance = millimetre / 2;
// A strip lower than this is left empty rather than filled with a piece of a split block.
constexpr Length least_room = 2 * millimetre;

struct Group {
    Composer* header;
    Composer* footer = nullptr;
    Formula key;
    Value value;
};

/// One run of a report. Footers show the last row printed above them, headers the first one below.
class Layout {
public:
    Layout(const Definition& definition, db::Cursor& rows, Output& output, int page_total)
        : rows_(rows), output_(output), totals_(rows), sheet_(definition) {
        // The page variables are published before the composers are made from the bands.
        totals_.publish("_pageno", page_number_);
        totals_.publish("_pagetotal", page_total);
        for (const Variable& variable : definition.variables) totals_.add(variable);
        for (const Band& band : definition.bands) composers_.emplace_back(band, rows, totals_, typefaces_);
        pair_groups(definition);
    }

    // Returns the number of pages. When no row meets the condition it is 0, as not even the title
    // is printed.
    int run(std::string_view condition) {
        for (const db::Row& row : rows_.rows(db::where_holds(std::string(condition)))) {
            last_printed_ == 0 ? begin_report() : change_groups();
            print_details();
            // `print_details` sets this itself, but returns early when there is no detail band.
            // Such a report would otherwise begin anew with every row.
            last_printed_ = row.record();
        }
        if (last_printed_ != 0) end_report();
        return pages_;
    }

private:
    // The bands.

    /// The header and footer of the details are those of an innermost group that never changes by itself.
    void pair_groups(const Definition& definition) {
        for (const GroupBands& group : groups_of(definition)) {
            const Band& header = definition.bands[group.header];
            const bool has_key = header.kind == Band::Kind::group_header;
            // A blank key always has the value null, so such a group never counts as changed.
            groups_.push_back({.header = &composers_[group.header],
                               .footer = group.footer ? &composers_[*group.footer] : nullptr,
                               .key = Formula(rows_, has_key ? header.group_key : "")});
        }
        for (Composer& composer : composers_) {
            if (composer.band().kind == Band::Kind::detail) details_.push_back(&composer);
        }
    }

    Composer* find(Band::Kind kind) {
        const auto found =
            std::ranges::find(composers_, kind, [](const Composer& c) { return c.band().kind; });
        return found == composers_.end() ? nullptr : &*found;
    }

    Block compose(Band::Kind kind) {
        Composer* composer = find(kind);
        return composer != nullptr ? composer->compose() : Block();
    }

    // Runs a step with the cursor on the last printed row and then returns to the current one.
    // Before the first printed row the step runs where the cursor stands.
    void on_last_printed_row(const auto& step) {
        const db::RecordNumber current = rows_.record();
        if (last_printed_ == 0 || last_printed_ == current) return step();
        rows_.go(last_printed_);
        step();
        rows_.go(current);
    }

    // The rows.

    void begin_report() {
        totals_.start();
        for (Group& group : groups_) group.value = group.key.value();

        Composer* title = find(Band::Kind::title);
        const bool title_page = title != nullptr && title->band().new_page;
        if (title != nullptr) sheet_.add(title->compose());
        // A title on a page of its own gets no page header or footer, but it counts: the next page
        // is number 2.
        if (title_page) turn_page();
        begin_page();
        // `begin_page` has just declared the column empty. A title above it on the same page
        // counts as content, so a band that does not fit may still move on.
        column_is_empty_ = title == nullptr || title_page;
        open_groups();
    }

    // Goes from the innermost group outwards, so `unchanged` ends as the outermost level that
    // changed, and the groups inside it close with it. With three groups and a change in the
    // second, the third and second are closed and the first stays open. Every level takes its new
    // value, also those whose key stayed the same.
    void change_groups() {
        std::size_t unchanged = groups_.size();
        for (std::size_t level = groups_.size(); level-- > 0;) {
            Value value = groups_[level].key.value();
            if (value != groups_[level].value) unchanged = level;
            groups_[level].value = std::move(value);
        }
        if (unchanged == groups_.size()) return;

        // The footers still need the old totals and the old row, so they come before the totals
        // restart.
        on_last_printed_row([&] { close_groups(unchanged); });
        break_page_for_groups();
        for (std::size_t level = unchanged; level < groups_.size(); ++level) {
            totals_.restart(Total::per_group(static_cast<int>(level) + 1));
        }
        open_groups();
    }

    // Only the groups about to open are asked, those from `open_groups_` on.
    void break_page_for_groups() {
        const auto any = [&](bool Band::*wish) {
            return std::any_of(groups_.begin() + static_cast<std::ptrdiff_t>(open_groups_), groups_.end(),
                               [&](const Group& group) { return group.header->band().*wish; });
        };
        if (!any(&Band::new_page) && !any(&Band::restart_numbering)) return;
        end_page();
        // Ending the page has already raised the number, so it is set back afterwards, and before
        // the new page's header shows it.
        if (any(&Band::restart_numbering)) number_page(1);
        begin_page();
    }

    /// No header is left at the foot of a page without its first row.
    void open_groups() {
        // `following` is the height that must stay free under a header. With headers of 10 and 8
        // and a detail of 5 it starts at 23; the first header is printed with 13 kept free, the
        // second with 5.
        Length following = details_.empty() ? 0 : details_.front()->band().height;
        for (std::size_t level = open_groups_; level < groups_.size(); ++level) {
            following += groups_[level].header->band().height;
        }
        for (; open_groups_ < groups_.size(); ++open_groups_) {
            Composer& header = *groups_[open_groups_].header;
            following -= header.band().height;
            print(header, following);
        }
    }

    void close_groups(std::size_t staying_open) {
        // Inner footers come first. A group counts as open until its footer is printed, so its
        // repeated header also appears if the footer moves to a new column.
        for (; open_groups_ > staying_open; --open_groups_) {
            if (Composer* footer = groups_[open_groups_ - 1].footer) print(*footer);
        }
    }

    void print_details() {
        totals_.count_row();
        if (details_.empty()) return;

        Block block = details_.front()->compose();
        // The row is counted before composing, so that the details can show totals with it. If it
        // moves on, it must not count in the footers of the column it leaves: it is uncounted, the
        // column ends, and it is counted and composed again.
        if (belongs_further(block.height)) {
            totals_.uncount_row();
            next_column();
            totals_.count_row();
            block = details_.front()->compose();
        }
        // Set before a high block is split, so that the footers of the columns it fills show this
        // row.
        last_printed_ = rows_.record();
        sheet_.add_beside(last_piece_of(std::move(block)));
        for (Composer* detail : std::span(details_).subspan(1)) print(*detail);
    }

    void end_report() {
        rows_.go(last_printed_);
        close_groups(0);
        if (Composer* summary = find(Band::Kind::summary)) {
            if (summary->band().new_page) {
                end_page();
                begin_page();
            }
            print(*summary);
        }
        end_page();
    }

    // Placing bands.

    void print(Composer& composer, Length keep_free = 0) {
        sheet_.end_row();
        Block block = composer.compose();
        if (belongs_further(block.height + keep_free)) {
            next_column();
            // Composed again, because the page number and the totals may have changed with the
            // column.
            block = composer.compose();
        }
        sheet_.add(last_piece_of(std::move(block)));
    }

    /// Whether something does not fit here and would fit into the next column.
    bool belongs_further(Length height) const {
        if (height <= 0 || height <= sheet_.room() + tolerance || column_is_empty_) return false;
        return height <= sheet_.full_room() + tolerance || sheet_.room() < sheet_.full_room() / 2;
    }

    /// Fills columns with a block that is too high, until the rest of it fits.
    Block last_piece_of(Block block) {
        while (!block.marks.empty() && block.inked_height() > sheet_.room() + tolerance) {
            if (sheet_.room() >= least_room) {
                sheet_.add_beside(block.take_top(sheet_.room()));
            } else if (column_is_empty_) {
                fail(Errc::invalid_argument,
                     "The headers and footers of the report leave no room on the page");
            }
            next_column();
        }
        if (block.height > 0) column_is_empty_ = false;
        return block;
    }

    // Pages and columns.

    void begin_page() {
        // The page header spans the page, so it is placed before the columns begin under it.
        sheet_.add(compose(Band::Kind::page_header));
        sheet_.begin_columns();
        begin_column();
    }

    void begin_column() {
        sheet_.skip(stamp_in_columns(Band::Kind::column_header, sheet_.y()));
        for (const Group& group : std::span(groups_).first(open_groups_)) {
            if (group.header->band().repeat) sheet_.add(group.header->compose());
        }
        // Set after the headers, which do not count as content: a block too high even for this
        // room is split, not moved on again.
        column_is_empty_ = true;
    }

    void next_column() {
        end_column();
        if (sheet_.next_column()) return begin_column();
        close_sheet();
        begin_page();
    }

    void end_column() {
        // The footer shows the column's totals, so it comes before their restart. `close_sheet`
        // does the same for the page.
        on_last_printed_row([&] { stamp_in_columns(Band::Kind::column_footer, sheet_.body_bottom()); });
        totals_.restart(Total::per_column);
    }

    void end_page() {
        end_column();
        close_sheet();
    }

    void close_sheet() {
        on_last_printed_row([&] { sheet_.stamp(compose(Band::Kind::page_footer), 0, sheet_.footer_top()); });
        totals_.restart(Total::per_page);
        turn_page();
    }

    void turn_page() {
        output_.add(sheet_.turn());
        ++pages_;
        // Raised only after the footer is composed and the sheet handed over.
        number_page(page_number_ + 1);
    }

    void number_page(int number) {
        page_number_ = number;
        totals_.publish("_pageno", number);
    }

    /// Gives the height of the band.
    Length stamp_in_columns(Band::Kind kind, Length y) {
        const Block block = compose(kind);
        for (int column = sheet_.first_open_column(); column <= sheet_.last_open_column(); ++column) {
            sheet_.stamp(block, column, y);
        }
        return block.height;
    }

    db::Cursor& rows_;
    Output& output_;
    Typefaces typefaces_;
    Totals totals_;
    Sheet sheet_;
    // A deque, because `groups_` and `details_` point to its elements, which must not move as more
    // are added.
    std::deque<Composer> composers_;
    std::vector<Composer*> details_;
    std::vector<Group> groups_;

    std::size_t open_groups_ = 0;
    db::RecordNumber last_printed_ = 0;
    bool column_is_empty_ = true;
    int page_number_ = 1;
    int pages_ = 0;
};

// Takes the pages of the run that only counts them.
class NoOutput final : public Output {
    void add(const Page&) override {}
    void finish() override {}
};

// Looks for the name anywhere in the text, so a label that merely contains it also causes the
// counting run.
bool uses_page_total(const Definition& definition) {
    const auto uses = [](const std::string& text) {
        return text::contains_ignoring_case(text, "_pagetotal");
    };
    for (const Band& band : definition.bands) {
        for (const Item& item : band.items) {
            if (uses(item.content) || uses(item.print_when)) return true;
        }
    }
    return std::ranges::any_of(definition.variables, uses, &Variable::expression);
}

}  // namespace

// The counting run sees 0 as the total; if it gives 7 pages, the second run prints with 7.
// `finish` is left to the caller.
int lay_out(const Definition& definition, db::Cursor& rows, std::string_view condition, Output& output) {
    const db::PositionGuard position(rows);
    NoOutput nowhere;
    const int page_total =
        uses_page_total(definition) ? Layout(definition, rows, nowhere, 0).run(condition) : 0;
    return Layout(definition, rows, output, page_total).run(condition);
}

}  // namespace virmo::report
