/*
 * Checks the cipher on single passwords, which must fit a text column of fixed width, and on whole
 * files, which are changed in place.
 */
#include "platform/archive/qstrings.h"

#include "fixture.h"
#include "platform/base/code_page.h"
#include "platform/base/text.h"

namespace virmo::archive::qstrings {
namespace {

TEST(Cipher, APasswordFitsItsColumnAndSurvivesThePadding) {
    std::vector<std::string> passwords{"", "a", "dve slová", "ľščťžýáíéúäôň€"};
    // Random passwords of 1 to 14 characters, the width of the column; trimming may shorten them.
    // The size also seeds noise, so each round gets other bytes.
    for (std::size_t i = 0; i < 300; ++i)
        passwords.push_back(text::trim(CodePage::windows().decode(noise(i + 14).substr(0, 1 + i % 14))));

    for (const std::string& password : passwords) {
        const std::string enciphered = q_encrypt(password, "dobru");
        EXPECT_EQ(CodePage::windows().encode(enciphered).size(), text::length(password));
        EXPECT_EQ(text::trim(enciphered), enciphered);
        // Reading the column adds spaces, and those must come back as spaces behind the password.
        EXPECT_EQ(q_decrypt(text::pad_right(enciphered, 14), "dobru"), text::pad_right(password, 14));
    }
}

TEST(Cipher, StoredPasswordsStayReadableAndDependOnTheKeyAndOnEveryCharacter) {
    // A fixed sample, since a round trip alone would also pass after a change that makes stored
    // passwords unreadable.
    EXPECT_EQ(q_decrypt("GęZěŁµ{ę", "dobru"), "heslo123");
    EXPECT_NE(q_encrypt("heslo123", "inaky"), q_encrypt("heslo123", "dobru"));
    // Only the last character differs, yet the first three must change.
    EXPECT_NE(text::left(q_encrypt("heslo124", "dobru"), 3), text::left(q_encrypt("heslo123", "dobru"), 3));
}

using CipherFile = ArchiveTest;

TEST_F(CipherFile, OnlyTheRightKeyChangesAnEncipheredFileAndNoneAPlainOne) {
    const std::string plain = "e_zaut = 'FIRMA'\r\n";
    files.write("a.ini", plain);
    q_fencrypt(files, "a.ini", "dobru");
    const std::string enciphered = files.read("a.ini");
    EXPECT_FALSE(text::contains(enciphered, "FIRMA"));

    EXPECT_FAILS(q_fdecrypt(files, "a.ini", "inaky"), Errc::damaged_file, "a.ini");
    EXPECT_EQ(files.read("a.ini"), enciphered);

    // The second run meets the file already plain and must leave it so.
    for (int run = 0; run < 2; ++run) {
        q_fdecrypt(files, "a.ini", "dobru");
        EXPECT_EQ(files.read("a.ini"), plain);
    }
}

}  // namespace
}  // namespace virmo::archive::qstrings
