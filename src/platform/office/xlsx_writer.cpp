/*
 * Writes the sheet through libxlsxwriter to the path of a pending replacement, which takes the
 * place of the old file only once the library has closed the workbook without an error.
 */
#include <xlsxwriter.h>

#include "platform/office/worksheet.h"

namespace virmo::office {
namespace {

class XlsxWorksheet final : public Worksheet {
public:
    // The library's mode of constant memory needs the rows in ascending order, which `add_row`
    // ensures.
    XlsxWorksheet(const host::Files& files, std::string_view path)
        : Worksheet(files.full(path), {.rows = LXW_ROW_MAX, .columns = LXW_COL_MAX, .text_length = 32'767}),
          file_(files, path) {
        // Rows then wait in a temporary file, not in memory.
        lxw_workbook_options options{.constant_memory = LXW_TRUE};
        book_.reset(workbook_new_opt(file_.native_path().c_str(), &options));
        sheet_ = book_ ? workbook_add_worksheet(book_.get(), "Export") : nullptr;
        // A workbook or a sheet that could not be made is reported with the same code, as neither
        // call gives a reason.
        check(sheet_ == nullptr ? LXW_ERROR_CREATING_TMPFILE : LXW_NO_ERROR);
        date_ = format("dd.mm.yyyy");
        date_time_ = format("dd.mm.yyyy hh:mm:ss");
        worksheet_set_column(sheet_, 0, 255, 18, nullptr);
    }

    void commit() override {
        // `workbook_close` frees the workbook even if it fails, so the pointer gives it up first
        // and does not close it again. The sheet and the formats go with it, so no row may follow.
        check(workbook_close(book_.release()));
        file_.commit();
    }

private:
    void put_text(std::size_t column, const std::string& text) override {
        check(worksheet_write_string(sheet_, row(), column, text.c_str(), nullptr));
    }
    void put_number(std::size_t column, double number, Shown shown) override {
        lxw_format* shown_as = shown == Shown::number ? nullptr : shown == Shown::date ? date_ : date_time_;
        check(worksheet_write_number(sheet_, row(), column, number, shown_as));
    }
    void put_flag(std::size_t column, bool flag) override {
        check(worksheet_write_boolean(sheet_, row(), column, flag ? 1 : 0, nullptr));
    }

    // The workbook owns the format, so it is never freed here.
    lxw_format* format(const char* picture) {
        lxw_format* made = workbook_add_format(book_.get());
        check(made == nullptr ? LXW_ERROR_MEMORY_MALLOC_FAILED : LXW_NO_ERROR);
        format_set_num_format(made, picture);
        return made;
    }
    void check(lxw_error error) {
        if (error != LXW_NO_ERROR)
            fail(Errc::write_failed, "Cannot write {}: {}", file_.file().name(), lxw_strerror(error));
    }

    // Declared before `book_` and so destroyed after it, which the removal of an abandoned file
    // depends on.
    host::Replacement file_;
    /// Only closing gives back the library's temporary files; what it writes then is removed with `file_`.
    std::unique_ptr<lxw_workbook, decltype(&workbook_close)> book_{nullptr, workbook_close};
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* date_time_ = nullptr;
};

}  // namespace

std::unique_ptr<Worksheet> create_xlsx(const host::Files& files, std::string_view path) {
    return std::make_unique<XlsxWorksheet>(files, path);
}

}  // namespace virmo::office
