/*
 * Keeps the bytes that a commit will overwrite, so that an interrupted commit can be taken back.
 * `write` gathers the old content of the staged runs of both files and writes it to the stored
 * table file in pieces, carrying the checksum along, with the trailer last. `read` works backwards
 * from the end of the file, finds the start through the trailer, and accepts a log only when
 * signature, offset and checksum agree. `restore` replays the entries that `read` kept.
 */
#include "platform/db/undo_log.h"

#include <array>

#include "platform/base/bytes.h"

// The log is the length and text of the mark; then for each run of bytes its file, offset, length and old
// content; then a trailer of the log's offset, its checksum and a signature. A torn log has no valid trailer.

namespace virmo::db {
namespace {

constexpr std::string_view signature = "VIRMOUND";
constexpr std::size_t trailer_size = 16 + signature.size();
constexpr std::uint64_t first_checksum = 0xCBF29CE484222325;
constexpr char table_entry = 'T';
constexpr char index_entry = 'I';

// Starting one piece with the result of the piece before gives the same sum as one call over both,
// so `write` can sum piece by piece and `read` in one go.
std::uint64_t checksum_of(std::string_view bytes, std::uint64_t checksum) {
    for (const char byte : bytes) checksum = (checksum ^ static_cast<unsigned char>(byte)) * 0x100000001B3;
    return checksum;
}

}  // namespace

void UndoLog::write(StagedFile& table, StagedFile* index, std::uint64_t offset, std::string_view mark) {
    std::uint64_t checksum = first_checksum;
    std::uint64_t end = offset;
    std::string piece;
    append_le<std::uint32_t>(piece, static_cast<std::uint32_t>(mark.size()));
    piece += mark;

    const auto log = [&](char which, StagedFile& file) {
        file.for_each_run([&](std::uint64_t start, std::string_view bytes) {
            piece += which;
            append_le<std::uint64_t>(piece, start);
            append_le<std::uint32_t>(piece, static_cast<std::uint32_t>(bytes.size()));
            piece += file.stored().read(start, bytes.size());
            // Pieces are written at about 1 MiB and between entries, so memory holds no more than
            // that and one run.
            if (piece.size() < 1 << 20) return;
            table.stored().write(end, piece);
            checksum = checksum_of(piece, checksum);
            end += piece.size();
            piece.clear();
        });
    };
    log(table_entry, table);
    if (index != nullptr) log(index_entry, *index);

    // The sum ends here: the trailer's own offset and checksum are not part of it.
    checksum = checksum_of(piece, checksum);
    append_le<std::uint64_t>(piece, offset);
    append_le<std::uint64_t>(piece, checksum);
    table.stored().write(end, piece.append(signature));
}

std::optional<UndoLog> UndoLog::read(host::File& table) {
    const std::uint64_t size = table.size();
    std::array<char, trailer_size> trailer{};
    // The file may shrink meanwhile, when another writer takes its additions back.
    if (size < trailer_size || table.read_some(size - trailer_size, trailer) != trailer_size)
        return std::nullopt;
    const auto offset = load_le<std::uint64_t>(trailer.data());
    // The bound on the offset keeps the length below from wrapping. In a file of 1000 bytes the
    // trailer starts at 976, so an offset of 900 leaves 76 bytes of content.
    if (std::string_view(&trailer[16], signature.size()) != signature || offset > size - trailer_size)
        return std::nullopt;

    const std::string content = table.read(offset, size - trailer_size - offset);
    if (checksum_of(content, first_checksum) != load_le<std::uint64_t>(&trailer[8])) return std::nullopt;

    ByteReader reader(content, table.name());
    UndoLog log;
    log.mark_ = reader.take(reader.take_le<std::uint32_t>());
    log.entries_ = reader.take(reader.remaining());
    return log;
}

void UndoLog::restore(host::File& table, host::File* index) const {
    for (ByteReader reader(entries_, table.name()); reader.remaining() > 0;) {
        host::File* file = reader.take(1)[0] == table_entry ? &table : index;
        const auto offset = reader.take_le<std::uint64_t>();
        const std::string_view bytes = reader.take(reader.take_le<std::uint32_t>());
        // An entry without a file, or one that begins past the file's present end, is skipped, but
        // its bytes have been taken, so the reader stands at the next entry.
        if (file != nullptr && offset < file->size()) file->write(offset, bytes);
    }
    if (index != nullptr) index->sync();
    table.sync();
}

}  // namespace virmo::db
