#pragma once

#include <span>

#include "platform/base/value.h"
#include "platform/host/files.h"

namespace virmo::office {

/// A workbook of one sheet that is being written. The file is replaced by `commit`, and until then, or after
/// any `Error`, stays as it was.
///
/// Values keep their types, so a text is never taken for a formula. Nulls, empty dates and bytes leave the
/// cell blank. A number or a date that a cell cannot hold exactly is written as text, and a text longer than
/// a cell holds is cut to its first characters.
class Worksheet : Pinned {
public:
    virtual ~Worksheet() = default;

    /// Throws when the sheet has no room for another row, the row has more values than the sheet has
    /// columns, or a text holds a character that the file cannot store.
    void add_row(std::span<const Value> values);
    virtual void commit() = 0;

protected:
    struct Limits {
        std::size_t rows;
        std::size_t columns;
        std::size_t text_length;
    };
    enum class Shown { number, date, date_time };

    Worksheet(std::string path, Limits limits) : path_(std::move(path)), limits_(limits) {}

    /// The row being added, from 0.
    std::size_t row() const { return rows_; }

    virtual void put_text(std::size_t column, const std::string& text) = 0;
    virtual void put_number(std::size_t column, double number, Shown shown) = 0;
    virtual void put_flag(std::size_t column, bool flag) = 0;

private:
    void put(std::size_t column, const Value& value);

    std::string path_;
    Limits limits_;
    std::size_t rows_ = 0;
};

/// In the format of Excel 5: 16,384 rows of 256 texts of up to 255 characters of code page 1250.
std::unique_ptr<Worksheet> create_xls(const host::Files& files, std::string_view path);
std::unique_ptr<Worksheet> create_xlsx(const host::Files& files, std::string_view path);

/// The rows of the first sheet of an .xls file; a blank cell is null. Throws `damaged_file`.
std::vector<std::vector<Value>> read_xls(const host::Files& files, std::string_view path);

}  // namespace virmo::office
