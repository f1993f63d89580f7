/*
 * Builds the text of an FDF file and replaces the old file with it. FdfEscapes and fdf_string make
 * raw text fit for a string; FdfDocument wraps escaped names and values into lines and passes them
 * to FdfFile, which gathers them and encodes them in blocks. The constructor of FdfDocument opens
 * brackets that finish closes, so entries and groups belong between the two, and finish comes last
 * because it commits.
 */
#include "printing/fdf_file.h"

#include "suite/vmtabini.h"

namespace virmo::printing {
namespace {

void append_to_string(std::string& string, char32_t character) {
    // The backslash goes in front of the character, so "a(b)" becomes "a\(b\)".
    if (character == '(' || character == ')' || character == '\\') string += '\\';
    text::append_character(string, character);
}

}  // namespace

std::string fdf_string(std::string_view text) {
    std::string string;
    while (!text.empty()) append_to_string(string, text::take_character(text));
    return string;
}

FdfEscapes::FdfEscapes(runtime::Runtime& runtime) {
    const db::AreaGuard area(runtime.session());
    const db::Cursor* table = suite::vmtabini(runtime, alias);
    if (table == nullptr) return;

    for (const db::Row& row : table->collect()) {
        const std::string znak = row.text("znak");
        std::string_view character = znak;
        // A row with an empty `znak` is skipped, and of a longer one the first character counts.
        // emplace keeps the first row when a character is listed twice.
        if (!character.empty()) codes_.emplace(text::take_character(character), '\\' + row.trimmed("kod"));
    }
}

std::string FdfEscapes::escape(std::string_view text) const {
    std::string string;
    for (text = text::trim_view(text); !text.empty();) {
        const char32_t character = text::take_character(text);
        // The table is asked first, so a listed parenthesis gets its code. The stored code already
        // has its backslash and is added as it stands; append_to_string would double that
        // backslash.
        if (const auto listed = codes_.find(character); listed != codes_.end()) {
            string += listed->second;
        } else {
            append_to_string(string, character);
        }
    }
    return string;
}

void FdfFile::append(std::string_view text) {
    constexpr std::size_t worth_a_write = 64 * 1024;
    waiting_ += text;
    // The size is checked between appends, so a multi-byte character is not cut by the encoding as
    // long as each append brings whole characters.
    if (waiting_.size() >= worth_a_write) flush();
}

void FdfFile::commit() {
    // What is still waiting, up to 64 KiB, would be missing from the file without this.
    flush();
    file_.commit();
}

void FdfFile::flush() {
    file_.append(CodePage::windows().encode_nearest(waiting_));
    waiting_.clear();
}

FdfDocument::FdfDocument(const host::Files& files, std::string_view path, Layout layout,
                         std::string_view mark)
    : file_(files, path), layout_(layout) {
    add_line("%FDF-1.2");
    add_line(fmt::format("%{}", mark));
    for (const std::string_view line : {"1 0 obj", "<< /FDF", "<< /Fields ["}) add_line(line);
}

void FdfDocument::add(std::string_view name, std::string_view value) {
    // Name "A" with value "5" gives "<< /V (5)/T (A)>>" or "<</T(A)/V(5)>>".
    add_line(layout_ == Layout::value_first ? fmt::format("<< /V ({})/T ({})>>", value, name)
                                            : fmt::format("<</T({})/V({})>>", name, value));
}

void FdfDocument::begin_group(std::int64_t number) {
    add_line(layout_ == Layout::value_first ? fmt::format("<< /T ({})/Kids [", number)
                                            : fmt::format("<</T({})/Kids[", number));
}

void FdfDocument::end_group() {
    add_line("]>>");
}

void FdfDocument::finish(const PrintForm& form) {
    add_line("]");
    // The file name is escaped here, unlike names and values in add. The two identifiers stand in
    // angle brackets, where PDF expects hexadecimal digits.
    add_line(fmt::format("/F ({})", fdf_string(form.file_name)));
    add_line(fmt::format("/ID [<{}><{}>]", form.permanent_id, form.revision_id));
    for (const std::string_view line :
         {">>", ">>", "endobj", "trailer", "<<", "/Root 1 0 R", ">>", "%%EOF"}) {
        add_line(line);
    }
    file_.commit();
}

void FdfDocument::add_line(std::string_view line) {
    file_.append(line);
    file_.append("\r\n");
}

}  // namespace virmo::printing
