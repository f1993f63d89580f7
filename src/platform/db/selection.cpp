/*
 * Turns a `Where` into a list of row tests and, beside it, a list of clues, each a subject with
 * the value it must match. The constructor fills both; `accepts` runs the tests, while
 * `candidates` offers the clues to the index keys of a table and scans the key ranges that come
 * out. Clues only narrow the rows down, so whatever `candidates` returns must still pass
 * `accepts`.
 */
#include "platform/db/selection.h"

#include "platform/db/indexes.h"

namespace virmo::db {
namespace {

using expr::Syntax;

// `match` counts only between two texts; any other pair is left to `compare`.
bool value_matches(const Value& found, const Value& sought, Match match) {
    if (found.is_text() && sought.is_text()) return matches(found.text(), sought.text(), match);
    return compare(found, sought) == 0;
}

/// The rows whose keys begin so; nothing when they are more than `limit`.
std::optional<std::vector<std::uint32_t>> holders(IndexFile& file, std::size_t tag, const std::string& start,
                                                  std::size_t limit) {
    std::vector<std::uint32_t> records;
    file.ascend(tag, start, 0, [&](std::string_view key, std::uint32_t record) {
        if (!key.starts_with(start)) return false;
        records.push_back(record);
        // The record past the limit is stored before the scan stops: with a limit of 64, the 65th
        // makes the size 65, which tells "too many" from exactly 64.
        return records.size() <= limit;
    });
    if (records.size() > limit) return std::nullopt;
    return records;
}

}  // namespace

Selection::Selection(const Cursor& cursor, const Where& where, std::shared_ptr<RowExpression> filter)
    : takes_deleted_(where.takes_deleted.value_or(!cursor.session().hide_deleted)) {
    for (const Where::Equality& equality : where.equalities) add_equality(cursor, equality);
    if (filter) add_condition(std::move(filter));
    for (const std::string& condition : where.conditions) {
        add_condition(std::make_shared<RowExpression>(cursor.session(), condition, cursor.alias()));
    }
    for (const auto& test : where.tests) tests_.emplace_back(std::cref(test));
}

void Selection::add_equality(const Cursor& cursor, const Where::Equality& equality) {
    const Schema& schema = cursor.schema();
    const Value& sought = equality.value;
    const Match match = equality.match;
    const std::optional<std::size_t> position = schema.find(equality.key);
    if (!position) {
        auto key = std::make_shared<RowExpression>(cursor.session(), equality.key, cursor.alias());
        clues_.push_back({key->syntax(), sought, match});
        tests_.emplace_back(
            [key, &sought, match](const Row& row) { return value_matches(key->value(row), sought, match); });
        return;
    }

    const Field& field = schema[*position];
    clues_.push_back({{.kind = Syntax::Kind::name, .names = {field.name}}, sought, match});
    // The text is encoded once and compared with the stored bytes, which spares making a `Value`
    // for each row. Text that the code page cannot encode leaves `bytes` empty, and then no row
    // matches.
    if (field.type == FieldType::character && !field.nullable && sought.is_text()) {
        tests_.emplace_back(
            [position = *position, bytes = schema.code_page().try_encode(sought.text()),
             match](const Row& row) { return bytes && matches(row.raw(position), *bytes, match); });
    } else {
        tests_.emplace_back([position = *position, &sought, match](const Row& row) {
            return value_matches(row.value(position), sought, match);
        });
    }
}

void Selection::add_condition(std::shared_ptr<RowExpression> condition) {
    // Parts joined by AND must each hold, so one alone can serve as a clue: `name = "Ab" AND qty >
    // 3` yields a clue for `name` only. A literal on the left yields none.
    for (const Syntax* part : expr::conjuncts(condition->syntax())) {
        const bool is_equality =
            part->kind == Syntax::Kind::operation &&
            (part->op == expr::Operator::equal || part->op == expr::Operator::exact_equal);
        if (is_equality && part->operands[1].kind == Syntax::Kind::literal) {
            clues_.push_back({part->operands[0], part->operands[1].value,
                              part->op == expr::Operator::equal ? Match::prefix : Match::exact});
        }
    }
    tests_.emplace_back([condition = std::move(condition)](const Row& row) { return condition->holds(row); });
}

std::optional<std::vector<std::uint32_t>> Selection::candidates(Table& table) const {
    if (clues_.empty() || !table.header().has_index) return std::nullopt;

    const Table::Reading reading(table);
    Indexes& indexes = table.indexes();
    std::vector<std::pair<std::size_t, std::string>> ranges;
    for (const Clue& clue : clues_) {
        for (std::size_t tag = 0; tag < indexes.size(); ++tag) {
            const Key* key = indexes.find_key(tag);
            if (key == nullptr) continue;
            if (auto start = key->start_of(clue.subject, clue.value, clue.match))
                ranges.emplace_back(tag, std::move(*start));
        }
    }
    // First whether any range is tiny. Then: fetching one row costs as much as scanning some twenty.
    constexpr std::size_t tiny = 64;
    // For 10,000 rows the limits are 64 and 564. Each range holds all the rows that can be
    // accepted, so the first that fits will do, without intersecting them. An empty list is an
    // answer too: no row can be accepted.
    for (const std::size_t limit : {tiny, tiny + static_cast<std::size_t>(table.count()) / 20}) {
        for (const auto& [tag, start] : ranges) {
            if (auto records = holders(indexes.file(), tag, start, limit)) return records;
        }
    }
    return std::nullopt;
}

}  // namespace virmo::db
