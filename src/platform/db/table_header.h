#pragma once

#include <memory>

#include "platform/db/schema.h"
#include "platform/host/file.h"

namespace virmo::db {

/// What a table file says about itself before its records.
struct TableHeader {
    // The first bytes, which change as the table is written.
    static constexpr std::size_t front_size = 32;
    static constexpr std::size_t date_offset = 1;
    static constexpr std::size_t count_offset = 4;
    static constexpr std::size_t flags_offset = 28;
    static constexpr std::size_t code_page_offset = 29;
    static constexpr char index_flag = 1;

    /// `begins` is what the file holds from its start, as much of it as was read: the file is read only
    /// where the header goes beyond. Throws `not_a_table` or `damaged_file`. The header of a new table that
    /// was written from `written_from`, whose fields are those of that layout, takes a copy of the layout in
    /// place of laying them out again.
    static TableHeader read(host::File& file, std::string_view begins = {},
                            const Schema* written_from = nullptr);
    /// The whole file of a table without rows.
    static std::string empty_table(const Schema& schema, std::string_view container_link, bool is_container,
                                   Date today);

    static char mark_of(int code_page);
    static void stamp(std::string& front, Date today);
    /// Where an autoincrement field's next value is kept.
    static std::uint64_t counter_offset(std::size_t position) { return front_size + 32 * position + 19; }
    /// The bytes that end the header and hold the way to the container.
    static std::string link_bytes(std::string_view container_link);

    Fields fields;  ///< with their short names
    /// The same fields laid out, as the file calls them.
    std::shared_ptr<const Schema> schema;
    const CodePage* code_page = nullptr;
    Generation generation = Generation::current;
    std::uint64_t size = 0;
    bool has_index = false;
    bool has_terminated_memos = false;
    /// From the table's directory; empty for a free table.
    std::string container_link;
};

/// The fields as the older generation can hold them.
Fields older_fields(Fields fields);

}  // namespace virmo::db
