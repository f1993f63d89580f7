/*
 * Matches rows by hashed keys in a way that agrees with prefix comparison. `add` sorts rows into
 * partitions by the lengths of their prefixes, and `find` visits each partition, building its hash
 * table when a combination of sought lengths first turns up. A table is not extended once built,
 * so all rows must be added before the first `find`.
 */
#include "platform/db/select_lookup.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/db/select_result.h"

namespace virmo::db::sql {
namespace {

using Lengths = std::vector<std::ptrdiff_t>;

std::string hash_key(const Lookup::Keys& keys, const Lengths& held, const Lengths& sought) {
    std::string key;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // At most one of the two lengths is set, since a prefix stands on one side: for `"abcdef"
        // = "abc"` both keys are cut to 3 characters.
        const std::ptrdiff_t length = std::max(held[i], sought[i]);
        append_key(key, length < 0 ? keys[i] : Value(text::left(keys[i].text(), length)));
    }
    return key;
}

}  // namespace

Lookup::Lengths Lookup::lengths_of(const Keys& keys, Prefix side) const {
    Lengths lengths(keys.size(), -1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (prefixes_[i] == side && keys[i].is_text())
            lengths[i] = static_cast<std::ptrdiff_t>(text::length(keys[i].text()));
    }
    return lengths;
}

void Lookup::add(Keys keys) {
    // A null equals nothing, so such a row joins no partition, but it still takes a number.
    if (std::ranges::none_of(keys, &Value::is_null))
        partitions_[lengths_of(keys, Prefix::held)].rows.push_back(keys_.size());
    keys_.push_back(std::move(keys));
}

const Lookup::Table& Lookup::table_of(Partition& partition, const Lengths& held,
                                      const Lengths& sought) const {
    const auto [table, is_new] = partition.tables.try_emplace(sought);
    if (is_new) {
        for (const std::size_t row : partition.rows)
            table->second[hash_key(keys_[row], held, sought)].push_back(row);
    }
    return table->second;
}

const std::vector<std::size_t>& Lookup::find(const Keys& sought) {
    found_.clear();
    if (std::ranges::any_of(sought, &Value::is_null)) return found_;

    const Lengths lengths = lengths_of(sought, Prefix::sought);
    for (auto& [held, partition] : partitions_) {
        // This must come before the hashing, which cuts held keys as texts wherever the sought key
        // gave a length.
        for (std::size_t i = 0; i < sought.size(); ++i)
            check_comparable(sought[i], keys_[partition.rows[0]][i]);
        const Table& table = table_of(partition, held, lengths);
        const auto rows = table.find(hash_key(sought, held, lengths));
        if (rows != table.end()) found_.insert(found_.end(), rows->second.begin(), rows->second.end());
    }
    // Rows ascend within a partition, but those of several partitions may interleave.
    if (partitions_.size() > 1) std::ranges::sort(found_);
    return found_;
}

}  // namespace virmo::db::sql
