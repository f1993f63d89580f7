/*
 * Tries the text functions, the code pages and the collations on Slovak, Czech and other letters.
 * Texts are UTF-8, so widths must count characters and not bytes. Python gives the expected
 * results for case, accents and most code pages; the orders of the collations are written out by
 * hand.
 */
#include "platform/base/text.h"

#include <algorithm>

#include "platform/base/code_page.h"
#include "platform/base/collation.h"
#include "support/errors.h"
#include "support/process.h"

namespace virmo {
namespace {

using testing::ElementsAre;

std::string bytes_from(int first) {
    std::string bytes;
    // The counter is an int because one of a single byte could never reach 256.
    for (int byte = first; byte < 256; ++byte) bytes += static_cast<char>(byte);
    return bytes;
}

TEST(Text, WidthsCountCharacters) {
    // Positions count from 1 and a count past the end is cut: the pieces are "žl", "tý", "žltý"
    // and an empty text.
    EXPECT_EQ(text::left("žltý", 2) + text::mid("žltý", 3, 9) + text::right("žltý", 9) + text::mid("ž", 5),
              "žlýžltý");
    // Padding also cuts: "čšž" at width 2 becomes "čš".
    EXPECT_EQ(text::pad_left("č", 3, '0') + text::pad_right("čšž", 2) + text::pad_right("€", 2), "00ččš€ ");
    // A lead byte without its continuation counts as one character.
    EXPECT_EQ(text::length("a\xC5"), 2U);
}

TEST(Text, SplitsIntoPieces) {
    EXPECT_THAT(text::split("a;;b;", ";"), ElementsAre("a", "", "b", ""));
    EXPECT_THAT(text::list_items(" a, b ,, "), ElementsAre("a", "b"));
    // CR LF, a lone CR and a lone LF each end a line, and the end mark after "c" begins no further
    // one.
    EXPECT_THAT(text::lines("a\r\n\rb\nc\r\n"), ElementsAre("a", "", "b", "c"));
    // What was put in is not searched again, so "aaa" gives "aa"; an empty pattern changes
    // nothing.
    EXPECT_EQ(text::replace_all("aaa", "aa", "a") + text::replace_all("b", "", "x"), "aab");
}

TEST(Text, CaseAndAccentsAgreeWithUnicode) {
    const std::string letters = "áäčďéěíĺľňóôöőŕřšťúůüűýžąćęńśźż";
    const std::string script = R"(
import sys, unicodedata
text = bytes.fromhex(sys.argv[1]).decode()
plain = unicodedata.normalize('NFD', text + text.upper()).encode('ascii', 'ignore')
sys.stdout.buffer.write(text.upper().encode() + plain))";
    // Hex digits keep the argument plain ASCII, whatever the locale; without the cast a negative
    // char would be written with a sign.
    std::string digits;
    for (const char byte : letters) digits += fmt::format("{:02x}", static_cast<unsigned char>(byte));

    const std::string capitals = text::upper(letters);
    EXPECT_EQ(capitals + text::unaccented(letters + capitals), test::python(script, {digits}));
    EXPECT_EQ(text::lower(capitals), letters);
    // × and ÷ lie 0x20 apart like a capital and its small letter, and @ [ ` { border on the ranges
    // A-Z and a-z, so a careless range check would change them.
    EXPECT_EQ(text::upper("×÷ß@[`{") + text::lower("×÷ß@[`{"), "×÷ß@[`{×÷ß@[`{");
    // A text of plain letters takes a shorter way, which must agree.
    EXPECT_EQ(text::upper("az@[`{AZ") + text::lower("az@[`{AZ"), "AZ@[`{AZaz@[`{az");
    EXPECT_TRUE(text::equal_ignoring_case("Čaj K.dbf", "čAJ k.DBF"));
    EXPECT_FALSE(text::equal_ignoring_case("a@[", "A`{"));
    EXPECT_FALSE(text::starts_ignoring_case("ča", "Ca"));
}

TEST(CodePage, DecodesAsAnIndependentImplementationDoes) {
    // A byte that Python's table leaves undefined decodes to nothing, and the character of the
    // same number takes its place, as 0x81 in 1250 gives U+0081.
    const std::string script = R"(
import sys
sys.stdout.buffer.write(''.join(bytes([b]).decode('cp' + sys.argv[1], 'ignore') or chr(b) for b in range(32, 256)).encode()))";
    for (const int number : {1250, 1252, 852, 437}) {
        EXPECT_EQ(CodePage::numbered(number).decode(bytes_from(32)),
                  test::python(script, {std::to_string(number)}));
    }
    // iconv and Python lack this one: "Příliš žluťoučký kôň, ľaď" as the DOS version wrote it.
    EXPECT_EQ(CodePage::numbered(895).decode("P\xA9\xA1li\xA8 \x91lu\x9Fou\x87k\x98 k\x93\xA4, \x8C"
                                             "a\x83 \xC4"),
              "Příliš žluťoučký kôň, ľaď ─");
}

TEST(CodePage, EveryByteSurvivesAndALackingCharacterIsNeverLostSilently) {
    for (const int number : {1250, 1252, 852, 895, 437}) {
        const CodePage& page = CodePage::numbered(number);
        EXPECT_EQ(page.encode(page.decode(bytes_from(0))), bytes_from(0)) << number;
    }
    EXPECT_FAILS(CodePage::numbered(852).encode("č €"), Errc::text_does_not_fit, "U+20AC");
    // 437 lacks č, which falls back to its plain letter, has é as 0x82, and has nothing near the
    // euro.
    EXPECT_EQ(CodePage::numbered(437).encode_nearest("čé€"), "c\x82?");
    EXPECT_FAILS(CodePage::numbered(866), Errc::unsupported);
}

TEST(Collation, PutsTextsInOrder) {
    // In the Slovak order ch follows h, and ä, č, ô, š and ž are letters of their own, while á
    // differs from a only in a tie. The general order treats ä, č and š as accented forms too. The
    // machine order has Š before Č, as their bytes in code page 1250 stand, and Ж, which that page
    // lacks, last.
    const std::vector<std::pair<Collation, std::string>> orders = {
        {Collation::slovak, "1,a,A,á,a b,ab,az,äa,cz,ča,hz,cha,Chb,i,oz,ôa,sz,ša,zz,ža"},
        {Collation::general, "1,a,A,á,äa,ab,ča,cha,cz,hz,ša,sz"},
        {Collation::machine, "1,A,Z,a,z,Š,š,Č,č,Ж"},
    };
    for (const auto& order : orders) {
        std::vector<std::string> texts = text::split(order.second, ",");
        // Texts already in order could pass even if the comparison saw no difference between them.
        std::ranges::reverse(texts);
        std::ranges::sort(texts,
                          [&](const auto& a, const auto& b) { return collate(a, b, order.first) < 0; });
        EXPECT_EQ(text::join(texts, ","), order.second);
        EXPECT_EQ(sort_key("ab  ", order.first), sort_key("ab", order.first));
    }
}

TEST(Collation, PrefixAndExactMatches) {
    EXPECT_TRUE(matches("321001", "321") && matches("321", "") && matches("321", "321  "));
    // A shorter text counts as if filled with blanks: "321" matches "321  ", but in "321001" a 0
    // stands where "321 " has its blank.
    EXPECT_FALSE(matches("321", "3210") || matches("321001", "321 ") ||
                 matches("321001", "321", Match::exact));
}

}  // namespace
}  // namespace virmo
