#include "platform/odbc/handle.h"

#include "platform/base/text.h"

namespace virmo::odbc {
namespace {

constexpr char32_t high_surrogates = 0xD800;
constexpr char32_t low_surrogates = 0xDC00;
constexpr char32_t beyond_one_unit = 0x10000;

bool is_in(char32_t surrogates, char32_t unit) {
    return (unit & ~char32_t{0x3FF}) == surrogates;
}

}  // namespace

Handle::Handle(SQLSMALLINT kind, const Handle* parent) : kind_(kind) {
    if (SQL_SUCCEEDED(SQLAllocHandle(kind, parent != nullptr ? parent->get() : nullptr, &handle_))) return;
    throw parent != nullptr ? parent->last_error() : ServerError("HY001", "The driver manager cannot start");
}

bool Handle::check(SQLRETURN status) const {
    if (status == SQL_NO_DATA) return false;
    if (!SQL_SUCCEEDED(status)) throw last_error();
    return true;
}

ServerError Handle::last_error(std::string_view secret) const {
    std::string state;
    std::vector<std::string> texts;
    for (SQLSMALLINT record = 1;; ++record) {
        std::u16string code(SQL_SQLSTATE_SIZE + 1, u'\0');
        std::u16string message(1024, u'\0');
        SQLINTEGER number = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(kind_, handle_, record, characters(code), &number,
                                          characters(message), 1024, &length))) {
            break;
        }
        // A warning says nothing of the cause, and a broken link outranks whatever it led to.
        const std::string reported = from_buffer(code);
        if (state.empty() || state.starts_with("01") || reported.starts_with("08")) state = reported;
        texts.push_back(from_buffer(message));
    }

    const std::string text = texts.empty() ? "The driver gives no reason" : text::join(texts, " ");
    return {state.empty() ? "HY000" : state, secret.empty() ? text : text::replace_all(text, secret, "***")};
}

std::u16string to_wide(std::string_view text) {
    std::u16string wide;
    wide.reserve(text.size());
    while (!text.empty()) {
        const char32_t character = text::take_character(text);
        if (character < beyond_one_unit) {
            wide += static_cast<char16_t>(character);
        } else {
            wide += static_cast<char16_t>(high_surrogates + ((character - beyond_one_unit) >> 10));
            wide += static_cast<char16_t>(low_surrogates + (character & 0x3FF));
        }
    }
    return wide;
}

std::string from_wide(std::u16string_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        char32_t character = text[at];
        if (is_in(high_surrogates, character) && at + 1 < text.size() &&
            is_in(low_surrogates, text[at + 1])) {
            character =
                beyond_one_unit + ((character - high_surrogates) << 10) + (text[++at] - low_surrogates);
        } else if (is_in(high_surrogates, character) || is_in(low_surrogates, character)) {
            character = U'\uFFFD';
        }
        text::append_character(narrow, character);
    }
    return narrow;
}

std::string from_buffer(std::u16string_view buffer) {
    return from_wide(buffer.substr(0, buffer.find(u'\0')));
}

}  // namespace virmo::odbc
