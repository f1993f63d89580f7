/*
 * Works out field definitions that can take over stored values, and applies them to tables. The
 * two upgraded functions compare definitions first and scan the rows where the definitions alone
 * cannot settle the width or the type. give_fields then restructures a table if the outcome
 * differs from what it has, and make_room_for uses the same comparison to prepare a target for
 * another table's rows. Deleted rows are measured like the others, since they keep their values
 * too.
 */
#include "companydata/structure.h"

#include <algorithm>

namespace virmo::companydata {
namespace {

using db::FieldType;

bool is_digits(const db::Field& field) {
    return field.type == FieldType::numeric || field.type == FieldType::floating;
}

/// The width that the longest stored value takes when it is written with these decimals.
int width_needed(const db::Cursor& table, const std::string& field, int decimals) {
    const std::size_t position = table.schema().position(field);
    // Both extremes are needed because a minus sign takes a place: with no decimals, -1000 and 250
    // give lengths 5 and 3, so the result is 5. They start from the default number, which also
    // serves an empty table.
    Decimal lowest;
    Decimal highest;
    table.scan(db::whole_table() && db::with_deleted(), [&](const db::Row& row) {
        const Decimal number = row.number(position);
        lowest = std::min(lowest, number);
        highest = std::max(highest, number);
        return true;
    });
    return static_cast<int>(
        std::max(lowest.rounded(decimals).to_string().size(), highest.rounded(decimals).to_string().size()));
}

/// Whether values of the old type would lose something in the new one, however wide that is.
bool loses(const db::Field& old, const db::Field& wanted) {
    // The order matters: a memo field is settled here by its storage alone, before the types are
    // compared.
    if (old.in_memo_file()) return !wanted.in_memo_file();
    if (old.type == FieldType::date_time) return wanted.type == FieldType::date;
    if (old.type == FieldType::double_) return wanted.value_type() == Type::number && wanted.type != old.type;
    // A larger width cannot help these types, as their decimals are fixed: a numeric field with 2
    // decimals does not become an integer with 0.
    const bool has_fixed_decimals = wanted.type == FieldType::integer || wanted.type == FieldType::currency;
    return has_fixed_decimals && old.decimals > wanted.decimals;
}

/// The values of a text field in the wanted type, in a copy with room for any number; null when one of them
/// would be refused or would read differently there.
std::unique_ptr<db::Cursor> read_as(const db::Cursor& table, const db::Field& old, db::Field wanted) {
    // The copy keeps the old name, by which the comparison below and the caller's width_needed
    // look the field up.
    wanted.name = old.name;
    wanted.nullable = old.nullable;
    if (is_digits(wanted)) wanted.width = 20;
    const db::Where all = db::whole_table() && db::with_deleted();
    std::unique_ptr<db::Cursor> copy = table.session().make_cursor(db::Fields{wanted});
    if (!attempt([&] { copy->append_all(table, all); })) return nullptr;
    if (wanted.value_type() != Type::number) return copy;

    // Decimals beyond the wanted ones would be rounded away.
    std::vector<Decimal> written;
    table.scan(all, [&](const db::Row& row) {
        written.push_back(Decimal::parse(text::trim(row.text(old.name))).value_or(Decimal()));
        return true;
    });
    // Both scans use the same condition and row order, so a running index pairs each copied number
    // with the text it came from. With one decimal wanted, "1.25" reads back as a different number
    // and the whole conversion is given up.
    std::size_t at = 0;
    bool same = true;
    copy->scan(all, [&](const db::Row& row) {
        same = row.number(old.name) == written[at++];
        return same;
    });
    return same ? std::move(copy) : nullptr;
}

}  // namespace

db::Field upgraded(const db::Cursor& table, const db::Field& wanted) {
    const db::Field& old = table.schema()[wanted.name];
    if (loses(old, wanted)) return old;

    // With equal types the old field is the starting point, so its width and decimals are the
    // floor for what follows.
    db::Field field = old.type == wanted.type ? old : wanted;
    field.name = old.name;
    field.nullable = old.nullable;
    if (old.value_type() == Type::text && field.value_type() != Type::text) {
        const std::unique_ptr<db::Cursor> values = read_as(table, old, field);
        if (!values) return old;
        if (is_digits(field)) {
            field.decimals = wanted.decimals;
            // The width comes from the converted values, not from the text field: if 3 places are
            // wanted and "12345" is stored, the field gets 5.
            field.width = std::max(wanted.width, width_needed(*values, old.name, field.decimals));
        }
        return field;
    }
    if (field.type == FieldType::character || field.type == FieldType::varchar) {
        // Integers, doubles and currencies are stored in binary, so their field width says nothing
        // about the characters their text takes; the values are measured instead.
        const bool was_binary_number = old.value_type() == Type::number && !is_digits(old);
        field.width = std::max(wanted.width,
                               was_binary_number ? width_needed(table, old.name, old.decimals) : old.width);
    } else if (is_digits(field)) {
        field.decimals = std::max(old.decimals, wanted.decimals);
        field.width = std::max(is_digits(old) ? old.width : 0, wanted.width);
        // New decimals take their room from the whole part.
        const bool may_overflow =
            !is_digits(old) ||
            field.width - field.decimals <
                old.width - old.decimals + (old.decimals == 0 && field.decimals > 0 ? 1 : 0);
        if (old.value_type() == Type::number && may_overflow)
            field.width = std::max(field.width, width_needed(table, old.name, field.decimals));
    }
    return field;
}

db::Fields upgraded(const db::Cursor& table, const db::Fields& wanted) {
    db::Fields fields = table.schema().fields();
    for (const db::Field& field : wanted) {
        if (const std::optional<std::size_t> position = table.schema().find(field.name)) {
            // Upgraded in place, so existing fields keep their positions: a table with a and b,
            // upgraded to b and c, ends as a, b, c.
            fields[*position] = upgraded(table, field);
        } else {
            fields.push_back(field);
        }
    }
    return fields;
}

void give_fields(db::Cursor& table, const db::Fields& fields) {
    if (fields != table.schema().fields()) table.restructure(fields);
}

void make_room_for(const db::Cursor& source, db::Cursor& target) {
    db::Fields fields = target.schema().fields();
    for (db::Field& field : fields) {
        if (!source.has(field.name)) continue;
        // The target's field plays the wanted definition here and the source's the stored one.
        // Where the target's type would lose something, the source's type comes back and the
        // target takes it over; its name and nullability stay.
        const db::Field roomy = upgraded(source, field);
        field.type = roomy.type;
        field.width = roomy.width;
        field.decimals = roomy.decimals;
    }
    give_fields(target, fields);
}

std::unique_ptr<db::Cursor> one_row_per_key(const db::Cursor& table, const std::string& key) {
    std::unique_ptr<db::Cursor> copy =
        table.session().make_copy(table, db::whole_table() && db::without_deleted());
    // Deleted rows go in behind all the others because a unique tag keeps the first row it meets
    // for a key. A deleted row therefore shows only when its key has no other.
    copy->append_all(table, db::whole_table() && db::with_deleted() && db::where(&db::Row::deleted));
    copy->add_tag({.name = "oprava", .expression = key, .kind = db::TagKind::unique});
    copy->set_order("oprava");
    return copy;
}

}  // namespace virmo::companydata
