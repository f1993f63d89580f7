#include "platform/host/file.h"

#include <algorithm>

namespace virmo::host {
namespace {

[[noreturn]] void ends_early(const File& file) {
    fail(Errc::damaged_file, "{} is damaged: it ends too early", file.name());
}

}  // namespace

void File::read(std::uint64_t offset, std::span<char> out) {
    if (read_some(offset, out) != out.size()) ends_early(*this);
}

std::string File::read(std::uint64_t offset, std::size_t count) {
    // The count may come from a damaged file: large ones are checked before memory is set aside for them.
    constexpr std::size_t harmless = 1 << 20;
    if (count > harmless && (count > size() || offset > size() - count)) ends_early(*this);
    std::string bytes(count, '\0');
    read(offset, bytes);
    return bytes;
}

std::size_t MemoryFile::read_some(std::uint64_t offset, std::span<char> out) {
    return offset >= content_.size() ? 0 : content_.copy(out.data(), out.size(), offset);
}

void MemoryFile::write(std::uint64_t offset, std::string_view bytes) {
    if (content_.size() < offset) content_.resize(offset);
    content_.replace(offset, bytes.size(), bytes);
}

void copy_content(File& from, File& to) {
    std::string buffer(1 << 20, '\0');
    std::uint64_t offset = 0;
    while (const std::size_t count = from.read_some(offset, buffer)) {
        to.write(offset, {buffer.data(), count});
        to.start_sync();
        offset += count;
    }
}

}  // namespace virmo::host
