/*
 * Decides comparisons of a table field with a constant or variable from the bytes of the row.
 * `field_comparison` prepares the general operation and, where the other side qualifies, wraps it
 * in a term that keeps that side converted to the field's stored form. Each evaluation finds on
 * which side of it the field lies and looks the answer up by operator; where the bytes cannot
 * tell, the general operation answers. The converted form is kept until the revision of the
 * variables changes.
 */
#include "platform/db/field_terms.h"

#include <algorithm>
#include <array>

#include "platform/db/stored_number.h"
#include "platform/expr/operators.h"

namespace virmo::db {
namespace {

using expr::Operator;
using expr::Syntax;

class FieldTerm final : public expr::Term {
public:
    explicit FieldTerm(const FieldPlace& place) : row_(place.row), position_(place.position) {}

    Value value() const override { return row_ != nullptr ? row_->value(position_) : Value(); }
    bool holds() const override { return row_ != nullptr && row_->flag(position_); }

private:
    // Refers to the caller's own pointer: when that moves to another row, the term follows, so the
    // pointer must outlive the term.
    const Row* const& row_;
    std::size_t position_;
};

/// Where a field lies beside the other side of a comparison.
enum Side { below, same, above, untold };

/// Without branches, which the rows of a table would send either way at random.
template <typename Number>
Side side_of(Number field, Number other) {
    // The sum relies on the order of `Side`: against 3, a field of 2 gives 0 + 0, `below`; 3 gives
    // 1 + 0, `same`; 5 gives 1 + 1, `above`.
    return static_cast<Side>(static_cast<int>(field >= other) + static_cast<int>(field > other));
}

struct Outcomes {
    Operator op;
    std::array<bool, untold> by_side;

    // Holds for the two equalities and `not_equal`. Text is compared here only for these, because
    // `side_in` reports every mismatch of text as `above`.
    bool ignores_order() const { return by_side[below] == by_side[above]; }
};

constexpr auto comparisons = std::to_array<Outcomes>({
    {Operator::equal, {false, true, false}},
    {Operator::exact_equal, {false, true, false}},
    {Operator::not_equal, {true, false, true}},
    {Operator::less, {true, false, false}},
    {Operator::less_equal, {true, true, false}},
    {Operator::greater, {false, false, true}},
    {Operator::greater_equal, {false, true, true}},
});

/// The other side of a comparison, in the form in which a field stores it.
class StoredForm {
public:
    StoredForm() = default;
    StoredForm(const Value& value, const FieldPlace& place, const Outcomes& outcomes)
        : position_(place.position) {
        const Field& field = place.schema[place.position];
        // The kind stays `none`, so every row is `untold` and the general operation deals with the
        // mixed types.
        if (value.type() != field.value_type()) return;

        if (field.type == FieldType::date) {
            kind_ = Kind::date;
            // Loaded big-endian, the digits compare as one integer in calendar order: 20240131
            // lies below 20240201.
            digits_ = load_be<std::uint64_t>(value.date().digits().data());
        } else if (field.type == FieldType::numeric) {
            take_number(value.number(), field.decimals);
        } else if (field.type == FieldType::character && outcomes.ignores_order()) {
            take_text(value.text(), place.schema.code_page(), field.width,
                      outcomes.op == Operator::exact_equal);
        }
    }

    Side side_in(const Row& row) const {
        const std::string_view raw = row.raw(position_);
        switch (kind_) {
            case Kind::none: break;
            case Kind::text: return begins(raw.data()) ? same : above;
            // The empty date has several spellings.
            case Kind::date:
                // A first character of '0' or less, such as a blank, leaves the row to the general
                // operation; years before 1000 go that way too.
                return raw[0] > '0' ? side_of(load_be<std::uint64_t>(raw.data()), digits_) : untold;
            case Kind::number:
                if (const auto units = plain_units(raw, decimals_)) return side_of(*units, units_);
        }
        return untold;
    }

private:
    enum class Kind { none, number, date, text };

    /// Codes are a few bytes long: a call of `memcmp` would cost more than it saves.
    bool begins(const char* raw) const {
        return std::mismatch(bytes_.begin(), bytes_.end(), raw).first == bytes_.end();
    }

    void take_number(const Decimal& number, int decimals) {
        attempt([&] {
            const Decimal stored = number.rounded(decimals);
            units_ = Decimal::scaled(stored.units(), 0).to_integer();
            decimals_ = decimals;
            // Set last, and only when rounding lost nothing. With two decimals 12.25 becomes 1225
            // units, while 12.255 equals no stored number and is left to the general operation.
            if (stored == number) kind_ = Kind::number;
        });
    }

    void take_text(std::string_view content, const CodePage& code_page, std::size_t width, bool exact) {
        std::optional<std::string> bytes = code_page.try_encode(content);
        if (!bytes || bytes->size() > width) return;
        kind_ = Kind::text;
        bytes_ = std::move(*bytes);
        // Without the blanks `begins` tests a prefix: AB matches a field holding ABC. Filled up to
        // a width of 5, it matches only AB and three blanks. Either way `bytes_` is no longer than
        // the field, on which `begins` relies.
        if (exact) bytes_.resize(width, ' ');
    }

    std::size_t position_ = 0;
    std::int64_t units_ = 0;
    int decimals_ = 0;
    std::uint64_t digits_ = 0;
    std::string bytes_;
    Kind kind_ = Kind::none;
};

class FieldComparison final : public expr::Term {
public:
    /// `other` gives the other side, or null when it has no plain value, and changes only with the variables.
    FieldComparison(const FieldPlace& place, const Outcomes& outcomes, const expr::Variables& variables,
                    std::function<const Value*()> other, expr::TermPtr general)
        : place_(place),
          nullable_(place.schema[place.position].nullable),
          outcomes_(outcomes),
          variables_(variables),
          other_(std::move(other)),
          general_(std::move(general)) {}

    Value value() const override {
        const Side found = side();
        return found != untold ? Value(outcomes_.by_side[found]) : general_->value();
    }
    bool holds() const override {
        const Side found = side();
        return found != untold ? outcomes_.by_side[found] : general_->holds();
    }

private:
    Side side() const {
        // `revision_` is empty at first and so differs from any revision: the first evaluation
        // reads the other side.
        if (revision_ != variables_.revision()) read_other_side();
        const Row* row = place_.row;
        // No row and a null field are both `untold`, which leaves the meaning of null to the
        // general operation.
        return row == nullptr || (nullable_ && row->is_null(place_.position)) ? untold : form_.side_in(*row);
    }

    [[gnu::noinline]] void read_other_side() const {
        const Value* value = other_();
        form_ = value != nullptr ? StoredForm(*value, place_, outcomes_) : StoredForm();
        revision_ = variables_.revision();
    }

    FieldPlace place_;
    bool nullable_;
    Outcomes outcomes_;
    const expr::Variables& variables_;
    std::function<const Value*()> other_;
    expr::TermPtr general_;

    mutable std::optional<std::uint64_t> revision_;
    mutable StoredForm form_;
};

bool may_be_variable(const Syntax& piece) {
    return piece.kind == Syntax::Kind::name &&
           (piece.names.size() == 1 || (piece.names.size() == 2 && piece.names[0] == "m"));
}

}  // namespace

expr::TermPtr field_term(const FieldPlace& place) {
    return std::make_unique<FieldTerm>(place);
}

expr::TermPtr field_comparison(const Syntax& piece, const FieldPlace& place, expr::Environment& environment,
                               expr::Scope& scope) {
    const auto* outcomes = std::ranges::find(comparisons, piece.op, &Outcomes::op);
    if (outcomes == comparisons.end()) return nullptr;

    const Syntax& written = piece.operands[1];
    // A name that the scope resolves is not taken for a variable.
    const bool is_variable = may_be_variable(written) && !scope.resolve(written);
    expr::Terms operands;
    operands.push_back(field_term(place));
    operands.push_back(expr::bind(written, environment, &scope));
    // `other` uses this pointer after the operand has moved into `general`, so that operation must
    // keep the operand alive. The comparison owns `general` for as long as it holds `other`.
    const Value* constant = operands[1]->constant();
    expr::TermPtr general = expr::make_operation(piece.op, std::move(operands), environment.formats);
    if (!is_variable && constant == nullptr) return general;

    const expr::Variables& variables = environment.variables;
    // The variable is looked up by name at each new revision, not held by address. `back()` drops
    // the prefix: m.total looks for total.
    const auto other = [constant, &variables, name = is_variable ? written.names.back() : ""] {
        return constant != nullptr ? constant : variables.find(name);
    };
    return std::make_unique<FieldComparison>(place, *outcomes, variables, other, std::move(general));
}

}  // namespace virmo::db
