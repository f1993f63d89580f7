#pragma once

#include "frame/number_mask.h"
#include "platform/runtime/runtime.h"

namespace virmo::accounting {

/// The numbers in one field of a documents table, in the company's directory or on its server. Blanks around
/// a number and deleted rows do not count. Without a table there are no numbers. An answer is missing when
/// the server fails to give it.
class DocumentNumbers {
public:
    struct Search {
        const frame::NumberMask& mask;
        /// For the register: only the ordinary entries of this document type. Empty for all rows.
        std::string type;
        /// Whether the numbers have leading blanks, which keep the server from using its index.
        bool aligned = false;
    };

    /// `handle` is the connection to ask `on_server`.
    DocumentNumbers(runtime::Runtime& runtime, std::string table, std::string field, bool on_server,
                    int handle);

    std::size_t width() const;
    /// Whether any row has the number.
    std::optional<bool> holds(std::string_view number) const;
    /// The same among the rows that a local table shows, which then stands on that row or at its end.
    std::optional<bool> seek(std::string_view number) const;
    /// The highest counter among the numbers that fit the mask; 0 when there are none.
    std::optional<Decimal> highest(const Search& search) const;

private:
    db::Cursor& local_table() const;
    std::vector<db::Where> spellings(std::string_view number) const;
    std::optional<bool> server_holds(std::string_view number) const;
    std::optional<Decimal> highest_on_server(const Search& search) const;

    runtime::Runtime& runtime_;
    std::string table_;
    std::string field_;
    bool on_server_;
    int handle_;
};

}  // namespace virmo::accounting
