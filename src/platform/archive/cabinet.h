#pragma once

#include <vector>

#include "platform/base/date.h"
#include "platform/host/file.h"

/// The bytes of one cabinet file.
namespace virmo::archive::cabinet {

/// What a data block holds before compression, unless it is its file's last.
constexpr std::size_t block_size = 32'768;
constexpr std::size_t block_header_size = 8;
constexpr std::uint64_t largest_file = block_size * 0xFFFF;

struct Member {
    std::string name;
    std::uint32_t size = 0;
    DateTime modified;
};

/// A volume being put together. Every member has a folder of its own, so it can be unpacked alone.
class Volume {
public:
    /// `number` counts from 0. The neighbours are file names; the first volume has no `previous`.
    Volume(std::uint16_t set_id, std::uint16_t number, std::string previous, std::string next);

    void reserve(std::size_t size) { data_.reserve(size); }
    /// As a file, were another volume to follow.
    std::size_t size() const;
    /// What `open` adds to the size.
    static std::size_t size_of_entry(const Member& member);
    bool takes_more_members() const;

    /// The following blocks are this member's. `continued`: it began in an earlier volume.
    void open(const Member& member, bool continued);
    /// A `plain_size` of 0 says that the block, and so its member, goes on in the next volume.
    void add_block(std::string_view packed, std::size_t plain_size);

    void write(host::File& file, bool last) const;

private:
    struct Entry {
        Member member;
        std::size_t data_offset = 0;
        std::uint16_t blocks = 0;
        bool from_previous = false;
        bool to_next = false;
    };

    std::string header(bool last) const;
    void append_file_entry(std::string& out, std::size_t index) const;

    std::uint16_t set_id_;
    std::uint16_t number_;
    std::string previous_;
    std::string next_;
    std::vector<Entry> entries_;
    std::size_t entries_size_ = 0;
    std::string data_;
};

/// The format has checksums for data only, so our volumes carry a seal over their names and sizes in the
/// header's reserved area. False when there is a seal and it does not match.
bool header_is_intact(host::File& volume);

}  // namespace virmo::archive::cabinet
