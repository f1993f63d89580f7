#pragma once

#include <unordered_map>

#include "platform/runtime/runtime.h"

/// The Forms Data Format, in which values reach the fields of a PDF form. A file is put together as ordinary
/// text, and turned into the bytes of the application's code page when it is written.
namespace virmo::printing {

/// What the official forms say of themselves in their field `print`, escaped.
constexpr std::string_view fdf_print_note = R"(Tla\226ivo vytla\226en\351 z internetu)";

/// The text as it may stand between the parentheses of a string: it cannot end the string.
std::string fdf_string(std::string_view text);

/// The codes under which the forms' font has the accented letters.
class FdfEscapes {
public:
    static constexpr std::string_view alias = "fdf_code";

    /// Reads the escape table, which it opens in the current session unless it is open.
    explicit FdfEscapes(runtime::Runtime& runtime);

    /// The trimmed text as `fdf_string` gives it, with each listed character as a backslash and its code.
    std::string escape(std::string_view text) const;

private:
    std::unordered_map<char32_t, std::string> codes_;
};

/// A file that is being written. The old file stays as it is until the commit.
class FdfFile {
public:
    FdfFile(const host::Files& files, std::string_view path) : file_(files, path) {}

    void append(std::string_view text);
    void commit();

private:
    void flush();

    host::Replacement file_;
    std::string waiting_;
};

/// A whole file, written entry by entry. Names and values must be escaped already.
class FdfDocument {
public:
    enum class Layout { value_first, name_first };

    /// The PDF that the reader opens and fills.
    struct PrintForm {
        std::string file_name;
        std::string_view permanent_id;
        std::string_view revision_id;
    };

    /// The four characters of the comment that marks a file as 8-bit text.
    static constexpr std::string_view usual_mark = "âăĎÓ";

    FdfDocument(const host::Files& files, std::string_view path, Layout layout,
                std::string_view mark = usual_mark);

    void add(std::string_view name, std::string_view value);
    /// The reader puts the group's number and a point before the names of its members.
    void begin_group(std::int64_t number);
    void end_group();

    /// Puts the file in its place.
    void finish(const PrintForm& form);

private:
    void add_line(std::string_view line);

    FdfFile file_;
    Layout layout_;
};

}  // namespace virmo::printing
