#include "platform/report/definition_rows.h"

#include <limits>

#include "platform/report/columns.h"

namespace virmo::report {
namespace {

/// The positions of items count a bar of this height under each band.
constexpr Length separator = 2083.333;
/// The least length that needs a wider column than the usual one, unless it gives up a decimal.
constexpr int wide_length = 100'000;

bool is_item(int type) {
    using enum Item::Kind;
    const auto kind = static_cast<Item::Kind>(type);
    return kind == label || kind == line || kind == box || kind == field || kind == image;
}

template <typename Thing>
Thing decoded(const Origin& row) {
    Thing thing;
    decode(*row, thing);
    thing.origin = row;
    return thing;
}

std::vector<Origin> stored_rows(const db::Cursor& table) {
    const auto schema = std::make_shared<const db::Schema>(table.schema());
    std::vector<Origin> rows;
    table.scan(db::without_deleted(), [&](const db::Row& row) {
        rows.push_back(std::make_shared<const StoredRow>(StoredRow{schema, row.record(), row.values()}));
        return true;
    });
    return rows;
}

/// Rounding leaves some items slightly above the top of their band.
void put_into_band(Item item, std::vector<Band>& bands) {
    auto band = bands.begin();
    for (; band + 1 != bands.end() && item.box.y >= band->height + separator / 2; ++band) {
        item.box.y -= band->height + separator;
    }
    band->items.push_back(std::move(item));
}

/// Collects rows, and gives them in the order that they were read in. A new row follows the stored row that
/// it is added after, the new ones last; new rows after the same row keep the order that they were added in.
class RowList {
public:
    static constexpr db::RecordNumber end = std::numeric_limits<db::RecordNumber>::max();

    /// Only the columns that encode otherwise than they did when they were read are written anew.
    template <typename Thing>
    void add(const Thing& thing, db::RecordNumber after = end) {
        if (!thing.origin) return add_row(encode(thing).set("platform", "WINDOWS"), nullptr, after);

        const db::Values before = encode(decoded<Thing>(thing.origin));
        db::Values row = thing.origin->values;
        for (const auto& [column, value] : encode(thing)) {
            const Value* old = before.find(column);
            if (old == nullptr || *old != value) row.set(column, value);
        }
        add_row(std::move(row), thing.origin);
    }

    void add_row(db::Values row, const Origin& origin, db::RecordNumber after = end) {
        rows_.emplace(origin ? Place{origin->record, 0} : Place{after, ++added_}, std::move(row));
    }

    std::vector<db::Values> take() {
        std::vector<db::Values> rows;
        for (auto& [place, row] : rows_) rows.push_back(std::move(row));
        return rows;
    }

private:
    using Place = std::pair<db::RecordNumber, int>;
    std::multimap<Place, db::Values> rows_;
    int added_ = 0;
};

std::vector<db::Values> encoded_rows(const Definition& definition) {
    RowList rows;
    rows.add(definition);
    // Bands are read back in the order of their rows, so a new band follows the one above it.
    db::RecordNumber above = definition.origin ? definition.origin->record : RowList::end;
    for (const Band& band : definition.bands) {
        rows.add(band, above);
        if (band.origin) above = band.origin->record;
    }
    Length top = 0;
    for (const Band& band : definition.bands) {
        for (Item item : band.items) {
            item.box.y += top;
            rows.add(item);
        }
        top += band.height + separator;
    }
    for (const Variable& variable : definition.variables) rows.add(variable);
    for (const Origin& row : definition.other_rows) rows.add_row(row->values, row);
    return rows.take();
}

void widen_for(db::Field& field, const std::vector<db::Values>& rows) {
    const bool too_narrow =
        field.decimals == 3 && std::ranges::any_of(rows, [&](const db::Values& row) {
            const Value* value = row.find(field.name);
            return value != nullptr && value->is_number() && value->number().abs() >= wide_length;
        });
    if (too_narrow) field.width = std::max(field.width, 11);
}

}  // namespace

Definition from_rows(const db::Cursor& table) {
    const std::vector<Origin> rows = stored_rows(table);
    if (rows.empty() || rows.front()->code("objtype") != row_type::header) {
        fail(Errc::damaged_file, "{} is not a report definition", table.path());
    }

    auto definition = decoded<Definition>(rows.front());
    std::vector<Item> items;
    for (const Origin& row : std::span(rows).subspan(1)) {
        const int type = row->code("objtype");
        if (type == row_type::band) {
            definition.bands.push_back(decoded<Band>(row));
        } else if (type == row_type::variable) {
            definition.variables.push_back(decoded<Variable>(row));
        } else if (is_item(type)) {
            items.push_back(decoded<Item>(row));
        } else {
            definition.other_rows.push_back(row);
        }
    }
    if (definition.bands.empty()) fail(Errc::damaged_file, "{} has no bands", table.path());
    for (Item& item : items) put_into_band(std::move(item), definition.bands);
    return definition;
}

DefinitionRows to_rows(const Definition& definition) {
    DefinitionRows table{.rows = encoded_rows(definition)};
    const db::Schema* stored = definition.origin ? definition.origin->schema.get() : nullptr;
    if (stored != nullptr) {
        table.fields = stored->fields();
        table.code_page = stored->code_page().number();
    }
    for (const db::Field& field : known_columns()) {
        if (stored == nullptr || !stored->find(field.name)) table.fields.push_back(field);
    }
    for (db::Field& field : table.fields) widen_for(field, table.rows);
    return table;
}

}  // namespace virmo::report
