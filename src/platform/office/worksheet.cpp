#include "platform/office/worksheet.h"

#include "platform/base/formats.h"
#include "platform/base/text.h"

namespace virmo::office {

void Worksheet::add_row(std::span<const Value> values) {
    if (rows_ == limits_.rows || values.size() > limits_.columns) {
        fail(Errc::invalid_argument, "{} can hold only {} rows of {} columns", path_, limits_.rows,
             limits_.columns);
    }
    for (std::size_t column = 0; column < values.size(); ++column) put(column, values[column]);
    ++rows_;
}

void Worksheet::put(std::size_t column, const Value& value) {
    const auto as_text = [&] { put(column, Formats{.century = true}.to_text(value)); };
    if (value.is_text()) {
        // A longer text would cost the whole export, so the cell keeps its first characters. Each of them is
        // one byte of the file's code page, so the cut never splits one.
        const std::string text = text::left(text::trim_right_view(value.text()), limits_.text_length);
        if (!text.empty()) put_text(column, text);
    } else if (value.is_logical()) {
        put_flag(column, value.flag());
    } else if (value.is_number()) {
        const double number = value.number().to_double();
        Decimal::from_double(number) == value.number() ? put_number(column, number, Shown::number)
                                                       : as_text();
    } else if (value.has_date() && !value.is_empty()) {
        // Cells count days as if 1900 had been a leap year, which is right only from March of it on.
        if (value.date() < Date(1900, 3, 1)) return as_text();
        const double days =
            static_cast<double>(value.date_time() - DateTime(Date(1899, 12, 30))) / DateTime::seconds_per_day;
        put_number(column, days, value.type() == Type::date ? Shown::date : Shown::date_time);
    }
}

}  // namespace virmo::office
