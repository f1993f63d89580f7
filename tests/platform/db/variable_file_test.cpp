/*
 * Checks the format of saved variables byte for byte and in both directions, then through files,
 * and with damaged input. A variable is a 32-byte header followed by its value, an array is a
 * header followed by its elements with headers of their own, and the byte 1A ends the whole. The
 * two helpers build the expected headers and arrays.
 */
#include "platform/db/variable_file.h"

#include "support/errors.h"
#include "support/machine.h"

namespace virmo::db {
namespace {

using namespace std::string_literals;

// The name is filled with zeros to 32 bytes and must leave byte 11 free for the type, so it has at
// most ten letters. A longer one is passed as empty and follows the header.
std::string header(std::string name, char type, char width, char decimals = 0, char scope = 3) {
    name.resize(32);
    name[11] = type, name[16] = width, name[17] = decimals, name[25] = scope;
    return name;
}

Array array_of(std::size_t columns, std::vector<Value> elements) {
    Array array;
    array.columns = columns;
    array.elements = std::move(elements);
    return array;
}

TEST(VariableFile, EveryTypeHasItsBytes) {
    const std::string long_text =
        header("H", 'H', 0).replace(12, 2, "\x00\x01"s) + std::string(255, 'x') + '\0';
    // A width counts the closing zero, so čaj has 4; 255 letters need 256, which no longer fits
    // one byte and moves to bytes 12 and 13 under type H. Dates are doubles holding the Julian
    // day, 2440588 for 1970-01-01, and noon adds a half. A long name turns the type letter to
    // lower case and comes after the header, behind its two-byte length.
    const std::vector<std::pair<SavedVariables::value_type, std::string>> cases = {
        {{"C", Value("čaj")}, header("C", 'C', 4) + "\350aj\0"s},
        {{"C", Value("")}, header("C", 'C', 1) + '\0'},
        {{"H", Value(std::string(255, 'x'))}, long_text},
        {{"N", Value(2)}, header("N", 'N', 10) + "\0\0\0\0\0\0\0\x40"s},
        {{"N", Value(-1.5000_d)}, header("N", 'N', 15, 4) + "\0\0\0\0\0\0\xF8\xBF"s},
        {{"Y", Value(922337203685477.5807_d)}, header("Y", 'Y', 21, 4) + "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F"},
        {{"L", Value(true)}, header("L", 'L', 1) + '\1'},
        {{"D", Value(Date(1970, 1, 1))}, header("D", 'D', 0) + "\0\0\0\0\xC6\x9E\x42\x41"s},
        {{"D", Value(Date())}, header("D", 'D', 0) + std::string(8, '\0')},
        {{"T", Value(DateTime(Date(1970, 1, 1), 12))}, header("T", 'T', 0) + "\0\0\0\x40\xC6\x9E\x42\x41"s},
        {{"Q", Value(Bytes{"\0\x1A"s})}, header("Q", 'Q', 2) + "\0\x1A"s},
        {{"X", Value()}, header("X", '0', 1) + 'L'},
        {{"ELEVEN_LONG", Value(false)}, header("", 'l', 1) + "\13\0ELEVEN_LONG\0"s},
        {{"AB", array_of(0, {"x", true})},
         header("AB", 'A', 0) + "\2\0\0\0"s + header("AB", 'C', 2, 0, 0) + "x\0"s +
             header("AB", 'L', 1, 0, 0) + '\1'},
        {{"ELEVEN_LONG", array_of(1, {Value()})},
         header("", 'a', 0) + "\13\0ELEVEN_LONG\1\0\1\0"s + header("", '0', 1, 0, 0) + "\13\0ELEVEN_LONGL"s},
    };
    for (const auto& [variable, bytes] : cases) {
        SCOPED_TRACE(variable.first);
        EXPECT_EQ(encode_variables({variable}), bytes + '\x1A');
        EXPECT_EQ(decode_variables(bytes + '\x1A', "a.mem"), SavedVariables{variable});
    }
}

TEST(VariableFile, SavedVariablesAreLaidOverTheLivingOnes) {
    const test::Drives drives;
    const test::Machine machine(drives);
    const Array firms = array_of(
        2, {"Žilina", 12.30_d, DateTime(Date(2024, 2, 29), 23, 59, 59), Bytes{std::string(300, '\xFF')}});
    save_variables(machine.files, "firmy.mem", {{"rok", Value(2024)}, {"zoznam_firiem", firms}});

    const SavedVariables saved = load_variables(machine.files, "FIRMY.MEM");
    EXPECT_EQ(saved_or(saved, "Rok", 0), 2024);
    // A value of another type than the fallback counts as missing, so the number 2024 is not
    // turned into text.
    EXPECT_EQ(saved_or(saved, "rok", "none"s), "none");
    EXPECT_EQ(saved_as<std::string>(saved, "rok"), std::nullopt);
    EXPECT_EQ(saved_as<std::string>(saved, "mesiac"), std::nullopt);

    expr::Variables variables;
    variables.set("rok", 1999);
    variables.set("other", true);
    restore_variables(saved, variables);
    EXPECT_EQ(variables.integer("rok"), 2024);
    EXPECT_TRUE(variables.flag("other"));
    EXPECT_THAT(variables.array("zoznam_firiem"), testing::Pointee(firms));
}

TEST(VariableFile, DamageIsAnErrorThatNamesTheFile) {
    std::vector<std::string> files = {
        header("A", '?', 1) + "x\x1A",
        header("A", 'C', 0) + '\x1A',
        header("A", 'A', 0) + "\xFF\xFF\xFF\xFF\x1A",
        header("A", 'H', 0).replace(12, 4, "\xFF\xFF\xFF\xFF") + '\x1A',
        header("A", 'N', 10) + std::string(8, '\xFF') + '\x1A',
        header("A", 'D', 0) + std::string(8, '\x7E') + '\x1A',
    };
    const std::string whole = encode_variables({{"a_rather_long_name", array_of(0, {1, "two"})}});
    // Adds every shorter beginning of a sound file, from nothing at all to the one lacking just
    // the end mark, so cuts fall inside the name, the counts and the elements.
    for (std::size_t size = 0; size < whole.size(); ++size) files.push_back(whole.substr(0, size));

    for (const std::string& bytes : files) {
        EXPECT_FAILS(decode_variables(bytes, "a.mem"), Errc::damaged_file, "a.mem");
    }
}

TEST(VariableFile, WhatTheFileCannotHoldIsRefused) {
    // An array's count is stored in two bytes, so 65,535 is the largest, and this is one more.
    EXPECT_FAILS(encode_variables({{"a", Array(65'536)}}), Errc::invalid_argument);
    EXPECT_FAILS(encode_variables({{"a", Value("я")}}), Errc::text_does_not_fit);
}

}  // namespace
}  // namespace virmo::db
