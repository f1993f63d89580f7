/*
 * Walks a tag downwards through the keys with a given beginning and below a given bound, and
 * checks the remainder of each key that the visitor receives.
 */
#include "platform/db/key_range.h"

#include "platform/db/engine_fixture.h"

namespace virmo::db {
namespace {

using KeyRanges = Engine;

TEST_F(KeyRanges, GiveTheStoredRowsByFallingKeys) {
    Cursor& table = accounts();
    table.append({{"ucet", "315999"}});
    table.erase();
    // No row passes this filter, and the row just added is erased, yet the scan must give them
    // all.
    table.set_filter("suma > 100");
    const auto rests = [&](const std::string& start, const std::string& below) {
        std::vector<std::string> found;
        scan_down(table, {tag_on(table, "UCET").value(), start, below},
                  [&](std::string_view rest, const Row&) {
                      found.push_back(text::trim(rest));
                      return true;
                  });
        return found;
    };

    EXPECT_THAT(rests("", ""), ElementsAre("321", "315999", "311", "211"));
    EXPECT_THAT(rests("31", ""), ElementsAre("5999", "1"));
    // The bound applies to the rest and is exclusive: 21 lies above 15999 as text, 15999 itself is
    // left out, and 11 remains.
    EXPECT_THAT(rests("3", "15999"), ElementsAre("11"));
    EXPECT_THAT(rests("315999", ""), ElementsAre(""));
    EXPECT_THAT(rests("25", ""), IsEmpty());
}

}  // namespace
}  // namespace virmo::db
