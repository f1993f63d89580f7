#include "platform/host/version_resource.h"

#include <algorithm>

#include "platform/base/bytes.h"
#include "platform/base/text.h"

namespace virmo::host {
namespace {

/// The resources of a program file. Every read is checked against the end of the file.
class ProgramImage {
public:
    explicit ProgramImage(File& file) : file_(file) {
        expect(file_.read(0, 2) == "MZ");
        const std::uint64_t header = number<std::uint32_t>(0x3C);
        expect(file_.read(header, 4) == std::string_view("PE\0\0", 4));

        const std::uint64_t optional_header = header + 24;
        section_count_ = number<std::uint16_t>(header + 6);
        sections_ = optional_header + number<std::uint16_t>(header + 20);

        const bool wide = number<std::uint16_t>(optional_header) == 0x20B;
        const std::uint64_t resource_directory = optional_header + (wide ? 128 : 112);
        expect(resource_directory + 8 <= sections_);
        resources_ = offset_of(number<std::uint32_t>(resource_directory));
    }

    /// The resource tree has three levels: kind, name and language.
    std::string version_block() {
        constexpr std::uint32_t version_kind = 16;
        const std::uint64_t leaf = child(child(child(resources_, version_kind)));
        // A block states its length in 16 bits, so nothing beyond that can belong to it.
        const std::uint32_t size = std::min<std::uint32_t>(number<std::uint32_t>(leaf + 4), 0xFFFF);
        return file_.read(offset_of(number<std::uint32_t>(leaf)), size);
    }

private:
    template <typename Integer>
    Integer number(std::uint64_t offset) {
        return load_le<Integer>(file_.read(offset, sizeof(Integer)).data());
    }

    [[noreturn]] void refuse() const { fail(Errc::damaged_file, "{} has no version resource", file_.name()); }
    void expect(bool sound) const {
        if (!sound) refuse();
    }

    /// Where an address of the loaded program lies in the file.
    std::uint64_t offset_of(std::uint32_t address) {
        for (std::uint64_t i = 0; i < section_count_; ++i) {
            const std::string section = file_.read(sections_ + 40 * i, 40);
            const auto start = load_le<std::uint32_t>(&section[12]);
            if (address >= start && address - start < load_le<std::uint32_t>(&section[16]))
                return std::uint64_t{load_le<std::uint32_t>(&section[20])} + (address - start);
        }
        refuse();
    }

    /// Where the entry with this id leads, or the first entry without one.
    std::uint64_t child(std::uint64_t directory, std::optional<std::uint32_t> id = {}) {
        const int count = number<std::uint16_t>(directory + 12) + number<std::uint16_t>(directory + 14);
        for (std::uint64_t entry = directory + 16; entry < directory + 16 + 8ULL * count; entry += 8) {
            if (!id || number<std::uint32_t>(entry) == *id)
                return resources_ + (number<std::uint32_t>(entry + 4) & 0x7FFF'FFFF);
        }
        refuse();
    }

    File& file_;
    std::uint64_t sections_ = 0;
    std::uint64_t section_count_ = 0;
    std::uint64_t resources_ = 0;
};

/// UTF-16 up to its NUL or the end of the bytes.
std::string take_wide_text(ByteReader& reader) {
    std::string result;
    while (reader.remaining() >= 2) {
        char32_t unit = reader.take_le<std::uint16_t>();
        if (unit == 0) break;
        if (unit >= 0xD800 && unit < 0xDC00 && reader.remaining() >= 2)
            unit = 0x10000 + ((unit & 0x3FF) << 10) + (reader.take_le<std::uint16_t>() & 0x3FF);
        text::append_character(result, unit >= 0xD800 && unit < 0xE000 ? U'\uFFFD' : unit);
    }
    return result;
}

/// Steps over `count` bytes and the padding to the next multiple of four, as far as the bytes go.
std::string_view after(std::string_view bytes, std::size_t count) {
    return bytes.substr(std::min((count + 3) / 4 * 4, bytes.size()));
}

/// The version resource is a tree of blocks: a length, the length of a value, a type, a key, the value and
/// the children.
struct Block {
    std::string key;
    std::size_t value_length = 0;
    std::string_view content;  ///< the value and the children
};

Block take_block(std::string_view& bytes) {
    const std::string_view whole =
        bytes.substr(0, ByteReader(bytes, "A version resource").take_le<std::uint16_t>());
    ByteReader reader(whole, "A version resource");
    const auto value_length = load_le<std::uint16_t>(reader.take(6).data() + 2);
    std::string key = take_wide_text(reader);

    bytes = after(bytes, whole.size());
    return {std::move(key), value_length, after(whole, whole.size() - reader.remaining())};
}

std::string_view content_of(std::string_view blocks, std::string_view key) {
    while (blocks.size() >= 6 && load_le<std::uint16_t>(blocks.data()) != 0) {
        const Block block = take_block(blocks);
        if (text::equal_ignoring_case(block.key, key)) return block.content;
    }
    return {};
}

VersionResource parse(std::string_view bytes) {
    const Block root = take_block(bytes);
    std::string_view languages = content_of(after(root.content, root.value_length), "StringFileInfo");
    if (languages.empty()) return {};

    const std::string_view entries = take_block(languages).content;
    const auto entry = [&](std::string_view key) {
        ByteReader reader(content_of(entries, key), "A version resource");
        return take_wide_text(reader);
    };
    return {entry("FileVersion"), entry("Comments")};
}

}  // namespace

std::optional<VersionResource> read_version_resource(File& program) {
    std::optional<VersionResource> resource;
    attempt([&] { resource = parse(ProgramImage(program).version_block()); });
    return resource;
}

std::optional<VersionResource> read_version_resource(const Files& files, std::string_view path) {
    std::optional<VersionResource> resource;
    attempt([&] { resource = read_version_resource(*files.open(path)); });
    return resource;
}

}  // namespace virmo::host
