/*
 * Writes dates as a region does, after a picture made of runs of letters such as "d. MMMM yyyy".
 * `walk_picture` splits a picture into elements and literal text, and is gone through twice for a
 * date: once to learn whether a day number occurs, which decides the form of the month names, and
 * once to write. The regions stand in one constant table; a locale that is not in it gives
 * nothing.
 */
#include "platform/host/regional_dates.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace virmo::host {

namespace {

using Months = std::array<std::string_view, 12>;
using Weekdays = std::array<std::string_view, 7>;  // from Monday

// All that differs between regions. The lists of names are indexed from 0, months from January.
struct Region {
    int locale;
    std::array<std::string_view, 4> pictures;  // by `DateLength`
    Months months;
    /// The months as a day number before them asks for them.
    Months months_after_day;
    Months short_months;
    Weekdays weekdays;
    Weekdays short_weekdays;
    std::string_view era;
};

constexpr Months english_months = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr Months english_short_months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr Weekdays english_weekdays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                       "Friday", "Saturday", "Sunday"};
constexpr Weekdays english_short_weekdays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// The length of the array follows from its entries, and `region_of` searches all of it, so a
// further region needs only an entry here.
constexpr std::array regions = {
    Region{
        .locale = locale::slovak,
        .pictures = {"d. M. yyyy", "d. MMMM yyyy", "MMMM yyyy", "d. MMMM"},
        .months = {"január", "február", "marec", "apríl", "máj", "jún", "júl", "august", "september",
                   "október", "november", "december"},
        .months_after_day = {"januára", "februára", "marca", "apríla", "mája", "júna", "júla", "augusta",
                             "septembra", "októbra", "novembra", "decembra"},
        .short_months = {"jan", "feb", "mar", "apr", "máj", "jún", "júl", "aug", "sep", "okt", "nov", "dec"},
        .weekdays = {"pondelok", "utorok", "streda", "štvrtok", "piatok", "sobota", "nedeľa"},
        .short_weekdays = {"po", "ut", "st", "št", "pi", "so", "ne"},
        .era = "n. l.",
    },
    Region{
        .locale = locale::czech,
        .pictures = {"dd.MM.yyyy", "dddd d. MMMM yyyy", "MMMM yyyy", "d. MMMM"},
        .months = {"leden", "únor", "březen", "duben", "květen", "červen", "červenec", "srpen", "září",
                   "říjen", "listopad", "prosinec"},
        .months_after_day = {"ledna", "února", "března", "dubna", "května", "června", "července", "srpna",
                             "září", "října", "listopadu", "prosince"},
        .short_months = {"led", "úno", "bře", "dub", "kvě", "čvn", "čvc", "srp", "zář", "říj", "lis", "pro"},
        .weekdays = {"pondělí", "úterý", "středa", "čtvrtek", "pátek", "sobota", "neděle"},
        .short_weekdays = {"po", "út", "st", "čt", "pá", "so", "ne"},
        .era = "n. l.",
    },
    Region{
        .locale = locale::english_us,
        .pictures = {"M/d/yyyy", "dddd, MMMM d, yyyy", "MMMM yyyy", "MMMM d"},
        .months = english_months,
        .months_after_day = english_months,
        .short_months = english_short_months,
        .weekdays = english_weekdays,
        .short_weekdays = english_short_weekdays,
        .era = "A.D.",
    },
    Region{
        .locale = locale::english_uk,
        .pictures = {"dd/MM/yyyy", "dd MMMM yyyy", "MMMM yyyy", "d MMMM"},
        .months = english_months,
        .months_after_day = english_months,
        .short_months = english_short_months,
        .weekdays = english_weekdays,
        .short_weekdays = english_short_weekdays,
        .era = "A.D.",
    },
};

const Region* region_of(int locale) {
    const auto* found = std::ranges::find(regions, locale, &Region::locale);
    // The pointer leads into the constant table and stays valid for the whole run.
    return found == regions.end() ? nullptr : found;
}

constexpr bool is_element(char letter) {
    return letter == 'd' || letter == 'M' || letter == 'y' || letter == 'g';
}

/// Calls `element` with each run of one picture letter and `literal` with every other piece of text.
template <typename Element, typename Literal>
void walk_picture(std::string_view picture, Element element, Literal literal) {
    // Each branch moves `at` forward by at least one, which ends the loop for any picture.
    for (std::size_t at = 0; at < picture.size();) {
        const char letter = picture[at];
        // Tested before the single quote, which would otherwise open a quoted text here. Two
        // quotes outside such a text stand for one.
        if (picture.substr(at, 2) == "''") {
            literal("'");
            at += 2;
        } else if (letter == '\'') {
            std::string quoted;
            // Runs to the closing quote, or to the end of the picture when there is none. Letters
            // in between are text, so 'd' in quotes is no day.
            for (++at; at < picture.size(); ++at) {
                if (picture[at] != '\'') {
                    quoted += picture[at];
                } else if (at + 1 < picture.size() && picture[at + 1] == '\'') {
                    // A doubled quote inside quoted text is one quote and does not close it:
                    // 'o''clock' gives o'clock.
                    quoted += picture[++at];
                } else {
                    ++at;
                    break;
                }
            }
            // `quoted` ends with this branch, so a callback has to copy what it wants to keep.
            literal(quoted);
        } else if (is_element(letter)) {
            // A run that reaches the end of the picture gives `npos`, which is cut down to the
            // size. In "d. MMMM" the second run begins at 3 and ends at 7, so its count is 4.
            const std::size_t end = std::min(picture.find_first_not_of(letter, at), picture.size());
            element(letter, end - at);
            at = end;
        } else {
            // Goes byte by byte; a letter of several bytes comes out whole because its bytes are
            // passed on in order.
            literal(std::string_view(&picture[at], 1));
            ++at;
        }
    }
}

bool has_day_number(std::string_view picture) {
    bool found = false;
    walk_picture(
        picture, [&](char letter, std::size_t count) { found = found || (letter == 'd' && count <= 2); },
        [](std::string_view) {});
    return found;
}

}  // namespace

std::optional<std::string> regional_date_picture(int locale, DateLength length) {
    const Region* region = region_of(locale);
    if (region == nullptr) return std::nullopt;
    // The value of the length is the index, so `pictures` must keep the order of `DateLength`.
    return std::string(region->pictures.at(static_cast<std::size_t>(length)));
}

std::optional<std::string> format_regional_date(int locale, Date date, std::string_view picture) {
    const Region* region = region_of(locale);
    // An empty date is turned away before its parts are used as indexes.
    if (region == nullptr || date.is_empty()) return std::nullopt;

    // Month and weekday count from 1, the weekday from Monday, and the lists from 0.
    const auto month = static_cast<std::size_t>(date.month() - 1);
    const auto weekday = static_cast<std::size_t>(date.weekday() - 1);
    // In Slovak, March is "marca" in "d. MMMM" and "marec" in "MMMM yyyy". The number may stand
    // anywhere in the picture, also after the month.
    const Months& full_months = has_day_number(picture) ? region->months_after_day : region->months;
    std::string written;
    const auto element = [&](char letter, std::size_t count) {
        switch (letter) {
            case 'd':
                if (count >= 4) {
                    written += region->weekdays.at(weekday);
                } else if (count == 3) {
                    written += region->short_weekdays.at(weekday);
                } else {
                    // The count is the least width, filled with zeros: the 5th is "5" for "d" and
                    // "05" for "dd", while the 15th is "15" for both.
                    written += fmt::format("{:0{}}", date.day(), count);
                }
                break;
            case 'M':
                if (count >= 4) {
                    written += full_months.at(month);
                } else if (count == 3) {
                    written += region->short_months.at(month);
                } else {
                    written += fmt::format("{:0{}}", date.month(), count);
                }
                break;
            case 'y':
                // Three letters or more write the whole year. For 2005, "yy" gives "05" and "y"
                // gives "5".
                written += count >= 3 ? std::to_string(date.year())
                                      : fmt::format("{:0{}}", date.year() % 100, count);
                break;
            // Of the letters that `is_element` lets through only 'g' is left. It writes the era
            // once, however long the run. A letter added there needs a case here.
            default: written += region->era;
        }
    };
    walk_picture(picture, element, [&](std::string_view text) { written += text; });
    return written;
}

}  // namespace virmo::host
