/*
 * Writes a ZIP file part by part and keeps only its directory in memory. `add` compresses a part,
 * notes its entry in `directory_` and appends it to the file; `commit` puts the directory and the
 * end record behind the parts. `size_` is the number of bytes of parts so far, and so the offset
 * of the next one.
 */
#include "platform/report/xps_package.h"

#include <libdeflate.h>

#include "platform/base/bytes.h"

namespace virmo::report {
namespace {

constexpr std::uint32_t part_mark = 0x04034B50, entry_mark = 0x02014B50, end_mark = 0x06054B50;
constexpr std::uint16_t none = 0, version = 20, deflated = 8, first_day = 0x21;

/// What the header of a part and its entry in the directory have in common.
std::string describe(std::string_view name, std::string_view content, std::size_t packed_size) {
    // The order and widths of these fields are fixed by the ZIP format. Time and date are
    // constants, so a part does not show when it was written.
    std::string out;
    for (const std::uint16_t word : {version, none, deflated, none, first_day})
        append_le<std::uint16_t>(out, word);
    append_le<std::uint32_t>(out, libdeflate_crc32(0, content.data(), content.size()));
    append_le<std::uint32_t>(out, packed_size);
    append_le<std::uint32_t>(out, content.size());
    append_le<std::uint16_t>(out, name.size());
    append_le<std::uint16_t>(out, 0);
    return out;
}

}  // namespace

XpsPackage::XpsPackage(const host::Files& files, std::string_view path)
    : file_(files, path), compressor_(libdeflate_alloc_compressor(4), libdeflate_free_compressor) {}

void XpsPackage::add(std::string_view name, std::string_view content) {
    // The bound is the most that compression can need, so the result fits and is then cut to its
    // real length.
    std::string packed(libdeflate_deflate_compress_bound(compressor_.get(), content.size()), '\0');
    packed.resize(libdeflate_deflate_compress(compressor_.get(), content.data(), content.size(),
                                              packed.data(), packed.size()));
    const std::string description = describe(name, content, packed.size());

    append_le<std::uint32_t>(directory_, entry_mark);
    append_le<std::uint16_t>(directory_, version);
    directory_.append(description).append(10, '\0');  // no comment and no attributes
    // The offset of this part's header, so it must be written before `size_` grows.
    append_le<std::uint32_t>(directory_, size_);
    directory_.append(name);

    std::string part;
    append_le<std::uint32_t>(part, part_mark);
    part.append(description).append(name).append(packed);
    size_ += part.size();
    // The end record has 16 bits for the count and 32 for the offset. The check comes before the
    // part is appended.
    if (++parts_ == UINT16_MAX || size_ >= UINT32_MAX)
        fail(Errc::unsupported, "The report is too long for an XPS file");
    file_.append(part);
}

void XpsPackage::commit() {
    std::string end;
    append_le<std::uint32_t>(end, end_mark);
    for (const std::uint16_t word : {none, none, parts_, parts_}) append_le<std::uint16_t>(end, word);
    append_le<std::uint32_t>(end, directory_.size());
    // The directory starts where the parts end.
    append_le<std::uint32_t>(end, size_);
    append_le<std::uint16_t>(end, 0);
    file_.append(directory_ + end);
    file_.commit();
}

}  // namespace virmo::report
