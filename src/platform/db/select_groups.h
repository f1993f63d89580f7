#pragma once

#include <unordered_map>

#include "platform/db/select_sources.h"

namespace virmo::db::sql {

/// Gathers combinations of rows into groups. An expression bound here reads the current group: an aggregate
/// all its rows, a plain field the first of them. All expressions are bound before anything is added.
class Groups : public expr::Scope, Pinned {
public:
    /// Without keys there is one group, even of no rows.
    Groups(Sources& sources, const std::vector<Syntax>& keys);
    ~Groups() override;

    expr::TermPtr resolve(const Syntax& piece) override;

    /// Counts the combination that is in the sources.
    void add();
    /// Makes each group in turn the current one, in the order of their keys, until `visit` gives false.
    void for_each(const std::function<bool()>& visit);
    /// Makes the combination in the sources the current group, alone and apart from the others.
    void try_out();

private:
    struct Key;
    struct Total;
    struct Tally;
    struct Group;

    Group& new_group();
    void count_in(Group& group) const;

    Sources& sources_;
    std::vector<Key> keys_;
    std::vector<Total> totals_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::unordered_map<std::string, Group*> by_key_;
    std::string key_;
    const Group* current_ = nullptr;
};

}  // namespace virmo::db::sql
