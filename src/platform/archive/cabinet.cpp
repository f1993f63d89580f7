#include "platform/archive/cabinet.h"

#include <libdeflate.h>

#include <algorithm>

#include "platform/base/bytes.h"
#include "platform/base/text.h"

namespace virmo::archive::cabinet {
namespace {

constexpr std::uint16_t version = 0x0103;
constexpr std::uint16_t has_previous = 1, has_next = 2, has_reserve = 4;
constexpr std::uint16_t mszip = 1;
constexpr std::uint16_t from_previous = 0xFFFD, to_next = 0xFFFE, from_previous_to_next = 0xFFFF;
constexpr std::uint16_t ordinary_file = 0x20, name_is_utf8 = 0x80;
constexpr std::size_t folder_entry_size = 8, file_entry_size = 16;

// The seal: the tag, the length of the whole header, and its CRC-32 taken with a zero in that place.
constexpr std::string_view seal_tag = "VRMO";
constexpr std::size_t seal_offset = 40, seal_length_offset = 44, seal_crc_offset = 48, seal_end = 52;

/// A neighbour is given by its file name and its disk's label, which we leave empty.
std::string neighbour(const std::string& name) {
    return name.empty() ? name : name + std::string(2, '\0');
}

std::uint32_t checksum(std::string_view bytes, std::uint32_t sum) {
    for (; bytes.size() >= 4; bytes.remove_prefix(4)) sum ^= load_le<std::uint32_t>(bytes.data());
    std::uint32_t tail = 0;
    for (const char byte : bytes) tail = tail << 8U | static_cast<unsigned char>(byte);
    return sum ^ tail;
}

void append_time_stamp(std::string& out, DateTime time) {
    time = std::clamp(time, DateTime(Date(1980, 1, 1)), DateTime(Date(2107, 12, 31)));
    const Date date = time.date();
    append_le<std::uint16_t>(out, (date.year() - 1980) * 512 + date.month() * 32 + date.day());
    append_le<std::uint16_t>(out, time.hour() * 2048 + time.minute() * 32 + time.second() / 2);
}

std::uint32_t crc_of(std::string_view bytes) {
    return libdeflate_crc32(0, bytes.data(), bytes.size());
}

}  // namespace

Volume::Volume(std::uint16_t set_id, std::uint16_t number, std::string previous, std::string next)
    : set_id_(set_id), number_(number), previous_(std::move(previous)), next_(std::move(next)) {}

std::size_t Volume::size() const {
    return seal_end + neighbour(previous_).size() + neighbour(next_).size() + entries_size_ + data_.size();
}

std::size_t Volume::size_of_entry(const Member& member) {
    return folder_entry_size + file_entry_size + member.name.size() + 1;
}

bool Volume::takes_more_members() const {
    return entries_.size() < from_previous;
}

void Volume::open(const Member& member, bool continued) {
    entries_.push_back({.member = member, .data_offset = data_.size(), .from_previous = continued});
    entries_size_ += size_of_entry(member);
}

void Volume::add_block(std::string_view packed, std::size_t plain_size) {
    std::string sizes;
    append_le<std::uint16_t>(sizes, packed.size());
    append_le<std::uint16_t>(sizes, plain_size);
    append_le<std::uint32_t>(data_, checksum(sizes, checksum(packed, 0)));
    data_.append(sizes).append(packed);

    ++entries_.back().blocks;
    entries_.back().to_next = plain_size == 0;
}

void Volume::write(host::File& file, bool last) const {
    const std::string head = header(last);
    file.write(0, head);
    file.write(head.size(), data_);
}

std::string Volume::header(bool last) const {
    const std::string neighbours = neighbour(previous_) + neighbour(last ? "" : next_);
    const std::size_t length = seal_end + neighbours.size() + entries_size_;
    const std::size_t files_offset = seal_end + neighbours.size() + folder_entry_size * entries_.size();
    const unsigned flags = has_reserve | (previous_.empty() ? 0 : has_previous) | (last ? 0 : has_next);

    std::string out = "MSCF";
    for (const std::size_t word : {0UL, length + data_.size(), 0UL, files_offset, 0UL})
        append_le<std::uint32_t>(out, word);
    append_le<std::uint16_t>(out, version);
    append_le<std::uint16_t>(out, entries_.size());  // folders
    append_le<std::uint16_t>(out, entries_.size());  // files
    append_le<std::uint16_t>(out, flags);
    append_le<std::uint16_t>(out, set_id_);
    append_le<std::uint16_t>(out, number_);
    append_le<std::uint32_t>(out, seal_end - seal_offset);  // reserved in the header; none elsewhere
    out += seal_tag;
    append_le<std::uint32_t>(out, length);
    append_le<std::uint32_t>(out, 0);
    out += neighbours;

    for (const Entry& entry : entries_) {
        append_le<std::uint32_t>(out, length + entry.data_offset);
        append_le<std::uint16_t>(out, entry.blocks);
        append_le<std::uint16_t>(out, mszip);
    }
    for (std::size_t index = 0; index < entries_.size(); ++index) append_file_entry(out, index);

    store_le<std::uint32_t>(&out[seal_crc_offset], crc_of(out));
    return out;
}

void Volume::append_file_entry(std::string& out, std::size_t index) const {
    const Entry& entry = entries_[index];
    std::uint16_t folder = entry.to_next ? to_next : index;
    if (entry.from_previous) folder = entry.to_next ? from_previous_to_next : from_previous;

    append_le<std::uint32_t>(out, entry.member.size);
    append_le<std::uint32_t>(out, 0);  // its place in the folder
    append_le<std::uint16_t>(out, folder);
    append_time_stamp(out, entry.member.modified);
    append_le<std::uint16_t>(out, ordinary_file | (text::is_ascii(entry.member.name) ? 0 : name_is_utf8));
    out.append(entry.member.name).push_back('\0');
}

bool header_is_intact(host::File& volume) {
    if (volume.size() < seal_end) return true;
    const std::string start = volume.read(0, seal_end);
    if (start.compare(seal_offset, seal_tag.size(), seal_tag) != 0) return true;

    const auto length = load_le<std::uint32_t>(&start[seal_length_offset]);
    if (length < seal_end || length > volume.size()) return false;
    std::string header = volume.read(0, length);
    store_le<std::uint32_t>(&header[seal_crc_offset], 0);
    return crc_of(header) == load_le<std::uint32_t>(&start[seal_crc_offset]);
}

}  // namespace virmo::archive::cabinet
