/*
 * Prints pages as plain text on a grid of rows and columns. `lines_of` groups the texts and level
 * rules of a page into lines, `add` moves down to the row of each, and `place` sets its marks into
 * `line_`. `row_` survives from one page to the next, and the file is committed only by `finish`.
 */
#include <cmath>

#include "platform/base/code_page.h"
#include "platform/base/text.h"
#include "platform/report/file_outputs.h"

namespace virmo::report {
namespace {

using Marks = std::vector<const Mark*>;

bool is_rule(const Mark& mark) {
    return mark.kind == Mark::Kind::line && mark.box.height == 0;
}

/// The texts and rules of a page, line by line and from the left.
std::vector<Marks> lines_of(const Page& page) {
    // These point into the page and are valid only as long as it is.
    Marks marks;
    for (const Mark& mark : page.marks) {
        if (mark.kind == Mark::Kind::text || is_rule(mark)) marks.push_back(&mark);
    }
    std::ranges::stable_sort(marks, {}, [](const Mark* mark) { return mark->box.y; });

    std::vector<Marks> lines;
    for (const Mark* mark : marks) {
        const Mark* first = lines.empty() ? nullptr : lines.back().front();
        // A line is measured by its first mark: one at 100 with a height of 40 takes in texts down
        // to 120. Rules have no height, so only those at the same place join, and a rule never
        // shares a line with a text.
        const bool beside = first != nullptr && first->kind == mark->kind &&
                            mark->box.y <= first->box.y + first->box.height / 2;
        if (!beside) lines.emplace_back();
        lines.back().push_back(mark);
    }
    for (Marks& line : lines)
        std::ranges::stable_sort(line, {}, [](const Mark* mark) { return mark->box.x; });
    return lines;
}

class TextOutput final : public Output {
public:
    TextOutput(const host::Files& files, std::string_view path, TextGrid grid)
        : file_(files, path), grid_(grid) {}

    void add(const Page& page) override {
        std::string sheet;
        const auto end_row = [&] { sheet += "\r\n", ++row_; };
        while (row_ % grid_.rows != 0) end_row();
        // The loop above has filled up the previous page: after 45 of 60 rows it adds 15. Doing
        // this at the start of the next page leaves the last one without empty rows at its end.
        row_ = 0;

        for (const Marks& line : lines_of(page)) {
            // The row is a lower limit. When earlier lines have already gone past it, the line
            // simply takes the next row.
            const long wanted = cell(line.front()->box.y, page.paper.height, grid_.rows);
            while (row_ < std::min<long>(wanted, grid_.rows - 1)) end_row();
            for (const Mark* mark : line) place(*mark, page.paper);
            sheet += std::exchange(line_, {});
            end_row();
        }
        file_.append(sheet);
    }

    void finish() override { file_.commit(); }

private:
    // Positions beyond the paper land on its edge. Half of the extent on 80 cells gives 40.
    static long cell(Length position, Length extent, int cells) {
        return std::lround(std::clamp(position / extent, 0.0, 1.0) * cells);
    }

    void place(const Mark& mark, Size paper) {
        const long left = cell(mark.box.x, paper.width, grid_.columns);
        const long right = cell(mark.box.right(), paper.width, grid_.columns);
        const std::string bytes = is_rule(mark) ? std::string(std::max(right - left, 0L), '-')
                                                : CodePage::windows().encode_nearest(mark.content);
        // Negative when the text is longer than its box: 12 bytes between columns 10 and 20 give
        // -2, and a right-aligned text then starts at 8.
        const long spare = right - left - std::ssize(bytes);
        long column = left;
        if (mark.style->alignment == Alignment::right) column += spare;
        if (mark.style->alignment == Alignment::centre) column += spare / 2;

        // Pads to the wanted column, but keeps at least one blank after what is already there.
        // With 12 bytes in the line and column 8 wanted, the text goes to 13, so nothing is
        // overwritten.
        line_.resize(std::max(column, line_.empty() ? 0 : std::ssize(line_) + 1), ' ');
        line_ += bytes;
    }

    host::Replacement file_;
    TextGrid grid_;
    long row_ = 0;
    std::string line_;
};

}  // namespace

std::unique_ptr<Output> text_output(const host::Files& files, std::string_view path, TextGrid grid) {
    return std::make_unique<TextOutput>(files, path, grid);
}

}  // namespace virmo::report
