#pragma once

#include "platform/db/row.h"
#include "platform/report/definition.h"

// What the columns of one row of a definition table mean, in both directions. Decoding takes a missing
// column, or one of another type, as blank.
namespace virmo::report {

struct StoredRow {
    std::shared_ptr<const db::Schema> schema;
    db::RecordNumber record = 0;
    db::Values values;

    std::string text(std::string_view column) const;
    Length length(std::string_view column) const;
    int code(std::string_view column) const { return static_cast<int>(length(column)); }
    bool flag(std::string_view column) const;
};

/// The values of OBJTYPE besides those of `Item::Kind`.
namespace row_type {
constexpr int header = 1, band = 9, variable = 18;
}

/// All that encoding writes.
db::Fields known_columns();

void decode(const StoredRow& row, Definition& definition);
void decode(const StoredRow& row, Band& band);
/// The item's `y` counts from the top of the whole layout, here and in `encode`.
void decode(const StoredRow& row, Item& item);
void decode(const StoredRow& row, Variable& variable);

db::Values encode(const Definition& definition);
db::Values encode(const Band& band);
db::Values encode(const Item& item);
db::Values encode(const Variable& variable);

}  // namespace virmo::report
