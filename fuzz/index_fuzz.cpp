/*
 * Opens arbitrary bytes as an index file, walks the first tag both ways, inserts and removes
 * entries, and finally drops the tag. The planted files are sound, with one tag each: one has many
 * short keys, the other a few long ones.
 */
#include "platform/db/index_file.h"
#include "seeds.h"

using namespace virmo;

namespace {

std::string sound_index(std::size_t key_length, std::uint32_t count) {
    host::MemoryFile file("seed.cdx");
    db::IndexFile::create(file);
    db::IndexFile index(file);

    db::TagHeader tag;
    tag.name = "A";
    tag.key_length = key_length;
    db::KeyList keys(key_length);
    // Pads with x to the key length: for length 4, record 1 gets 1xxx and record 10 gets 10xx. The
    // latter sorts first, so record order is not key order.
    for (std::uint32_t i = 1; i <= count; ++i) keys.add(fmt::format("{:x<{}}", i, key_length), i);
    keys.sort();
    index.add_tag(tag, keys);
    index.flush();
    return file.read_all();
}

/// Walks a tag both ways, then makes its pages split and run empty.
void exercise(db::IndexFile& index, std::size_t tag) {
    constexpr std::size_t most_changes = 40;
    std::vector<db::IndexEntry> entries;
    const auto collect = [&](std::string_view key, std::uint32_t record) {
        // Both walks share this list, so the second adds entries only if the first left room.
        if (entries.size() < most_changes) entries.push_back({std::string(key), record});
        return true;
    };
    attempt([&] { index.ascend(tag, "", 0, collect); });
    attempt([&] { index.descend(tag, {}, collect); });

    // The complement pairs the same key with another record number: 1 becomes 0xFFFFFFFE.
    for (const auto& entry : entries) attempt([&] { index.insert(tag, entry.key, ~entry.record); });
    for (const auto& entry : entries) attempt([&] { index.remove(tag, entry.key, entry.record); });
    for (const auto& entry : entries) attempt([&] { index.remove(tag, entry.key, ~entry.record); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::plant({sound_index(4, 200), sound_index(240, 7)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    host::MemoryFile file("fuzz.cdx", std::string(fuzz::input(data, size)));
    attempt([&] {
        db::IndexFile index(file);
        if (index.tags().empty()) return;
        exercise(index, 0);
        index.flush();
        index.remove_tag(0);
        index.flush();
    });
    return 0;
}
