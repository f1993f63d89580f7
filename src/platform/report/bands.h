#pragma once

#include <optional>

#include "platform/report/definition.h"

// Adding and removing the bands of a definition. Bands keep the order that the engine reads them in, and
// totals that start anew with a group keep starting with that group when groups come and go: groups are
// counted from the outermost in, so adding or removing one renumbers those inside it.
namespace virmo::report {

/// The header of a group and its footer, as the engine pairs them: footers close the groups from the
/// innermost out. The details' header and footer count as a group without a key.
struct GroupBands {
    std::size_t header;
    std::optional<std::size_t> footer;
};
std::vector<GroupBands> groups_of(const Definition& definition);

/// The group whose header or footer this band is.
std::optional<GroupBands> group_of(const Definition& definition, std::size_t band);

/// Adds a band of a kind that a report has at most one of, such as the title or the summary, where that kind
/// is printed, and gives its index. A band of that kind that is there already stays, and its index is given.
std::size_t add_band(Definition& definition, Band band);

/// Adds a group inside all groups that there are, with `header` and an empty footer. Gives the header's
/// index.
std::size_t add_group(Definition& definition, Band header);

/// The bands that removing this one takes, from the top: a group's header and footer go together.
std::vector<std::size_t> removed_with(const Definition& definition, std::size_t band);

/// False for the details, which every report has, for the last bands, which a definition cannot be without,
/// and when a band that would go, or an item in it, is protected against removal.
bool is_removable(const Definition& definition, std::size_t band);

/// Removes the band with its items, and with the other band of its group. Totals that started anew with the
/// removed group start anew with the group around it. Nothing happens when the band is not removable.
void remove_band(Definition& definition, std::size_t band);

}  // namespace virmo::report
