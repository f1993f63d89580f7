#pragma once

#include <gmock/gmock.h>

#include <random>

#include "support/errors.h"
#include "support/machine.h"
#include "support/process.h"

namespace virmo::archive {

using Tree = std::map<std::string, std::string>;

/// Bytes that do not compress.
inline std::string noise(std::size_t size) {
    std::mt19937 random(size);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

/// Rows of a table that repeat with small changes, as a company's do, at a distance that a block reaches only
/// with the history of the blocks before it: alone, each block would pack to more than half its size.
inline std::string records(std::size_t size) {
    std::mt19937 random(size);
    std::string row(20'000, '\0');
    for (char& byte : row)
        byte = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789,."[random() % 66];
    std::string bytes;
    for (int number = 0; bytes.size() < size; ++number)
        bytes += row.replace(random() % 19'990, 8, fmt::format("{:08}", number));
    bytes.resize(size);
    return bytes;
}

/// Sources lie in `D:\in`, archives in `D:\set`, and they are unpacked into `D:\out`.
class ArchiveTest : public testing::Test {
protected:
    ArchiveTest() { files.make_directory("D:\\set"); }

    /// Gives the paths of the files.
    std::vector<std::string> lay(const Tree& tree) {
        std::vector<std::string> paths;
        for (const auto& [name, bytes] : tree) {
            test::write_file(drives / ("d/in/" + name), bytes);
            paths.push_back("D:\\in\\" + name);
        }
        return paths;
    }

    Tree tree(const std::string& directory) {
        files.make_directory("D:\\" + directory);
        return test::read_tree(drives / ("d/" + directory));
    }

    test::Drives drives;
    test::Machine machine{drives};
    host::Files& files = machine.files;
};

}  // namespace virmo::archive
