/*
 * Loads and saves charts in a table whose place is settled once, when the store is made. Each call
 * opens the table anew, and rows are found by chart_key on both sides, so the case and padding of
 * an alias do not matter.
 */
#include "controls/chart_store.h"

#include "frame/directories.h"
#include "frame/startapp.h"

namespace virmo::controls {
namespace {

constexpr int key_width = 20;

db::Where chart_of(std::string_view alias) {
    return db::without_deleted() && db::where([key = chart_key(alias)](const db::Row& row) {
               return chart_key(row.text("cielalias")) == key;
           });
}

}  // namespace

db::Fields chart_fields() {
    return {{"cielalias", db::FieldType::character, key_width}, {"mojgraf", db::FieldType::general}};
}

std::string chart_key(std::string_view alias) {
    // Aliases that agree in their first 20 characters share one chart.
    return text::left(text::upper(text::trim_view(alias)), key_width);
}

ChartStore::ChartStore(runtime::Runtime& runtime, db::Session& session)
    : files_(runtime.files), session_(session) {
    if (const auto profile = frame::profile_directory(runtime, frame::oapp_or_defaults(runtime).cusername)) {
        path_ = host::path::join(*profile, "mygraf.DBF");
    }
    // Made absolute here, so a later change of the current directory does not move the store.
    path_ = files_.full(path_);
}

std::unique_ptr<db::Cursor> ChartStore::open() const {
    std::unique_ptr<db::Cursor> table;
    // A failed exclusive opening is passed over, and the table is opened shared instead.
    attempt([&] { table = session_.open_private(path_, db::Sharing::exclusive); });
    return table ? std::move(table) : session_.open_private(path_);
}

std::optional<Chart> ChartStore::load(std::string_view alias) const {
    const auto table = open();
    return table->find(chart_of(alias)) ? Chart::decode(table->bytes("mojgraf")) : std::nullopt;
}

void ChartStore::save(std::string_view alias, const Bytes& chart) const {
    session_.ensure_table(path_, chart_fields());
    const auto table = open();
    // Collected before the append, or the new chart would be erased with the old ones.
    const auto replaced = table->numbers(chart_of(alias));

    // The new chart goes in first, so that a failure leaves the old one.
    table->append({{"cielalias", chart_key(alias)}, {"mojgraf", chart}});
    for (const db::RecordNumber record : replaced) {
        table->go(record);
        table->erase();
    }
    // Packing needs exclusive use; without it the erased rows stay in the table, where chart_of
    // skips them.
    !replaced.empty() && table->is_exclusive() ? table->pack() : table->sync();
}

}  // namespace virmo::controls
