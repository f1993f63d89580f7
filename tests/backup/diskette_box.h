#pragma once

#include <filesystem>

#include "support/machine.h"

namespace virmo::backup {

/// Numbered diskettes, of which one at a time is in drive A: of a machine. At first that is number 1.
class DisketteBox : Pinned {
public:
    DisketteBox(const test::Drives& drives, test::Machine& machine) : drives_(drives) {
        insert(1);
        machine.disk.space = [this](const std::string&) -> std::optional<std::uint64_t> {
            std::uint64_t used = 0;
            for (const auto& [name, bytes] : test::read_tree(place(inserted_))) used += bytes.size();
            return capacity - std::min(capacity, used);
        };
    }

    std::uint64_t capacity = 1'457'664;

    void insert(int number) {
        eject();
        std::filesystem::create_directories(place(number));
        std::filesystem::create_directory_symlink(place(number), drives_ / "a");
        inserted_ = number;
    }
    void insert_next() { insert(inserted_ + 1); }
    void eject() { std::filesystem::remove(drives_ / "a"); }

private:
    std::string place(int number) const { return drives_ / ("diskette" + std::to_string(number)); }

    const test::Drives& drives_;
    int inserted_ = 0;
};

}  // namespace virmo::backup
