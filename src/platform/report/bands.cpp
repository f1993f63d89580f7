/*
 * Keeps the bands sorted by depth and the group numbers of totals in step with them. Pairs of
 * header and footer are not stored: `groups_of` derives them from the order of the bands, so
 * indexes and pairs are out of date once a band goes in or out. Adding or removing a group
 * renumbers the totals first, while the old bands still stand.
 */
#include "platform/report/bands.h"

#include <algorithm>
#include <functional>

namespace virmo::report {
namespace {

/// How far down the layout a kind of band lies, in the order of `Band::Kind`.
constexpr int depths[] = {0, 1, 2, 3, 5, 7, 8, 9, 10, 4, 6};

// The enumeration is not in layout order: the kind with value 9 has depth 4, between the kinds
// with values 3 and 4.
int depth(Band::Kind kind) {
    return depths[static_cast<std::size_t>(kind)];
}

/// The index of the first band that lies deeper than `kind`, or as deep when `same_too`.
std::size_t first_below(const Definition& definition, Band::Kind kind, bool same_too = false) {
    const auto& bands = definition.bands;
    // Relies on the bands being sorted by depth. When none lies deeper the result is the size of
    // the list, so an insertion there appends.
    const auto found = std::ranges::find_if(bands, [&](const Band& band) {
        return depth(band.kind) > depth(kind) || (same_too && band.kind == kind);
    });
    return static_cast<std::size_t>(found - bands.begin());
}

bool opens_group(Band::Kind kind) {
    return kind == Band::Kind::group_header || kind == Band::Kind::detail_header;
}

bool closes_group(Band::Kind kind) {
    return kind == Band::Kind::group_footer || kind == Band::Kind::detail_footer;
}

/// Gives every total that starts anew with a group the group number that `renumbered` makes of its own.
void renumber_groups(Definition& definition, const std::function<int(int)>& renumbered) {
    const auto adjust = [&](Total& total) {
        if (total.reset >= Total::per_group(1)) total.reset = renumbered(total.reset - Total::per_group(0));
    };
    for (Band& band : definition.bands) {
        for (Item& item : band.items) adjust(item.total);
    }
    for (Variable& variable : definition.variables) adjust(variable.total);
}

}  // namespace

std::vector<GroupBands> groups_of(const Definition& definition) {
    std::vector<GroupBands> groups;
    std::size_t closed = 0;
    for (std::size_t band = 0; band < definition.bands.size(); ++band) {
        const Band::Kind kind = definition.bands[band].kind;
        if (opens_group(kind)) groups.push_back({band, std::nullopt});
        // With headers at 1, 2 and 3 and footers at 5 and 6, 5 closes the group of 3 and 6 that of
        // 2; the outermost has no footer. This needs all headers to come before the first footer.
        // Surplus footers are skipped, as the index would fall below zero.
        if (closes_group(kind) && closed < groups.size()) groups[groups.size() - ++closed].footer = band;
    }
    return groups;
}

std::optional<GroupBands> group_of(const Definition& definition, std::size_t band) {
    for (const GroupBands& group : groups_of(definition)) {
        if (group.header == band || group.footer == band) return group;
    }
    return std::nullopt;
}

std::size_t add_band(Definition& definition, Band band) {
    auto& bands = definition.bands;
    if (const auto there = std::ranges::find(bands, band.kind, &Band::kind); there != bands.end()) {
        return static_cast<std::size_t>(there - bands.begin());
    }
    const std::size_t place = first_below(definition, band.kind);
    bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(place), std::move(band));
    return place;
}

std::size_t add_group(Definition& definition, Band header) {
    auto& bands = definition.bands;
    const std::size_t place = first_below(definition, Band::Kind::group_header);
    const auto outer =
        std::ranges::count_if(bands.begin(), bands.begin() + static_cast<std::ptrdiff_t>(place),
                              [](const Band& band) { return opens_group(band.kind); });
    const int number = static_cast<int>(outer) + 1;
    // With two groups above the place the new one is 3: totals of 1 and 2 stay, those of 3 go to
    // 4. The new header is not in the list yet, so totals in its own items keep their numbers.
    renumber_groups(definition, [number](int group) { return Total::per_group(group + (group >= number)); });

    Band footer{.kind = Band::Kind::group_footer, .height = header.height};
    header.kind = Band::Kind::group_header;
    bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(place), std::move(header));
    // Searched only now, as the header has shifted the bands behind it. The new footer goes ahead
    // of the other group footers, since the innermost group is closed first.
    const std::size_t footer_place = first_below(definition, Band::Kind::group_footer, true);
    bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(footer_place), std::move(footer));
    return place;
}

std::vector<std::size_t> removed_with(const Definition& definition, std::size_t band) {
    const std::optional<GroupBands> group = group_of(definition, band);
    if (!group) return {band};
    std::vector<std::size_t> bands{group->header};
    if (group->footer) bands.push_back(*group->footer);
    return bands;
}

bool is_removable(const Definition& definition, std::size_t band) {
    const std::vector<std::size_t> removed = removed_with(definition, band);
    if (definition.bands[band].kind == Band::Kind::detail || removed.size() == definition.bands.size()) {
        return false;
    }
    const auto protected_ = [](const auto& thing) { return (thing.protection & protect::removal) != 0; };
    return std::ranges::none_of(removed, [&](std::size_t index) {
        const Band& going = definition.bands[index];
        return protected_(going) || std::ranges::any_of(going.items, protected_);
    });
}

void remove_band(Definition& definition, std::size_t band) {
    if (!is_removable(definition, band)) return;
    if (const std::optional<GroupBands> group = group_of(definition, band)) {
        const std::vector<GroupBands> groups = groups_of(definition);
        const auto place = std::ranges::find(groups, group->header, &GroupBands::header) - groups.begin();
        const int number = static_cast<int>(place) + 1;
        // With group 2 of three removed, totals of 2 go to 1 and those of 3 to 2. Totals of a
        // removed group 1 have no group around them and start anew per report.
        renumber_groups(definition, [number](int old) {
            if (old == number) return number > 1 ? Total::per_group(number - 1) : Total::per_report;
            return Total::per_group(old - (old > number));
        });
    }
    const std::vector<std::size_t> removed = removed_with(definition, band);
    // From the back, since erasing the header first would shift the footer's index.
    for (auto index = removed.rbegin(); index != removed.rend(); ++index) {
        definition.bands.erase(definition.bands.begin() + static_cast<std::ptrdiff_t>(*index));
    }
}

}  // namespace virmo::report
