#pragma once

#include <map>
#include <unordered_map>

#include "platform/base/value.h"

namespace virmo::db::sql {

/// Finds held rows by their side of a join's equalities, with just the results that `=` and `==` give.
///
/// With `=` a text need only begin with the right side. So the keys are cut to the length of that side, and
/// there is a hash table for each combination of lengths that occurs: one, when fields are compared.
class Lookup {
public:
    /// Which side of an equality stands on the right of `=`.
    enum class Prefix { neither, held, sought };
    using Keys = std::vector<Value>;

    explicit Lookup(std::vector<Prefix> prefixes) : prefixes_(std::move(prefixes)) {}

    /// Rows are numbered from 0 in the order they are added.
    void add(Keys keys);
    /// The numbers of the matching rows in ascending order, until the next call.
    const std::vector<std::size_t>& find(const Keys& sought);

private:
    /// For each equality, the characters that count; -1 for all.
    using Lengths = std::vector<std::ptrdiff_t>;
    using Table = std::unordered_map<std::string, std::vector<std::size_t>>;

    /// The held rows whose prefixes have the same lengths, hashed by the lengths of those sought.
    struct Partition {
        std::vector<std::size_t> rows;
        std::map<Lengths, Table> tables;
    };

    Lengths lengths_of(const Keys& keys, Prefix side) const;
    const Table& table_of(Partition& partition, const Lengths& held, const Lengths& sought) const;

    std::vector<Prefix> prefixes_;
    std::vector<Keys> keys_;
    std::map<Lengths, Partition> partitions_;
    std::vector<std::size_t> found_;
};

}  // namespace virmo::db::sql
