/*
 * Compiles an expression once and evaluates it on whatever row the cursor stands on, adding the
 * expression's text to any `Error`.
 */
#include "platform/report/formula.h"

namespace virmo::report {

template <typename Step>
auto Formula::quoting(const Step& step) const {
    try {
        return step();
    } catch (const Error& error) {
        // The code of the error is kept; only its message grows.
        fail(error.code(), "{} (in the report expression {})", error.what(), text_);
    }
}

Formula::Formula(const db::Cursor& rows, std::string_view text) : rows_(&rows), text_(text) {
    // Leaves `expression_` null, which `value` and `holds` take as a blank expression.
    if (text::is_blank(text)) return;
    expression_ =
        quoting([&] { return std::make_unique<db::RowExpression>(rows.session(), text, rows.alias()); });
}

Value Formula::value() const {
    return expression_ ? quoting([this] { return expression_->value(*rows_); }) : Value();
}

bool Formula::holds() const {
    return !expression_ || quoting([this] { return expression_->holds(*rows_); });
}

}  // namespace virmo::report
