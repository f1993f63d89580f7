#include "frame/getsystem.h"

#include "frame/passed.h"
#include "platform/host/regional_dates.h"
#include "platform/odbc/drivers.h"

namespace virmo::frame {

namespace {

// The flags of a date's form, as the suite's code passes them.
constexpr std::int64_t short_date = 0x1;
constexpr std::int64_t long_date = 0x2;
constexpr std::int64_t year_month = 0x8;
constexpr std::int64_t month_day = 0x80;
/// There are no user's changes to a region's forms here to leave out.
constexpr std::int64_t no_user_override = 0x8000'0000;

// The locales that stand for the user's.
constexpr int neutral_locale = 0;
constexpr int user_default_locale = 0x400;
constexpr int system_default_locale = 0x800;

std::optional<std::string> picture_of(int locale, std::int64_t flags) {
    using Length = host::DateLength;
    constexpr std::pair<std::int64_t, Length> forms[] = {{0, Length::short_date},
                                                         {short_date, Length::short_date},
                                                         {long_date, Length::long_date},
                                                         {year_month, Length::year_month},
                                                         {month_day, Length::month_day}};
    for (const auto& [flag, length] : forms) {
        if (flag == flags) return host::regional_date_picture(locale, length);
    }
    return std::nullopt;
}

std::string date_format(runtime::Runtime& runtime, Passed in) {
    int locale = in.integer(0, neutral_locale);
    if (locale == neutral_locale || locale == user_default_locale || locale == system_default_locale) {
        locale = runtime.service<host::MachineFacts>().user_locale;
    }
    const std::int64_t flags = (in[1].is_number() ? in[1].integer() : 0) & ~no_user_override;
    const Date date = in[2].has_date() ? in[2].date() : runtime.clock.now().date();

    std::optional<std::string> picture;
    if (in[3].is_text()) {
        if (flags == 0) picture = in.text(3);
    } else {
        picture = picture_of(locale, flags);
    }
    if (!picture) return {};
    return host::format_regional_date(locale, date, *picture).value_or("");
}

}  // namespace

getsystem::getsystem(runtime::Runtime& runtime)
    : runtime_(runtime), facts_(runtime.service<host::MachineFacts>()) {}

void getsystem::getsysfont() {
    cfontmessage = facts_.message_font;
    cfontmenu = facts_.menu_font;
}

int getsystem::getsyscolor(int index) const {
    const auto found = facts_.colours.find(index);
    return found == facts_.colours.end() ? 0 : found->second;
}

std::string getsystem::suite_path(const std::string& native_path) const {
    return native_path.empty() ? "" : runtime_.files.from_native(native_path).value_or("");
}

std::string getsystem::getwindir() const {
    return suite_path(facts_.windows_directory);
}

std::string getsystem::getwinsysdir() const {
    return suite_path(facts_.system_directory);
}

std::string getsystem::getwintempdir() const {
    return host::path::join(suite_path(facts_.temporary_directory), "");
}

std::string getsystem::getvolumename(std::string_view cvolume) const {
    std::optional<std::uint32_t> serial;
    attempt([&] { serial = host::volume_serial(runtime_.files.native(cvolume.empty() ? "\\" : cvolume)); });
    return std::to_string(static_cast<std::int32_t>(serial.value_or(0)));
}

std::string getsystem::getnativeclient() const {
    return odbc::best_driver();
}

bool getsystem::getnetcomp() const {
    runtime_.dialogs.message("V tejto verzii operačného systému funkcia nie je dostupná...",
                             host::box::warning, "Posielanie správy");
    return false;
}

int getsystem::gettimezone() const {
    return static_cast<int>(host::daylight_saving(runtime_.clock.now()));
}

bool getsystem::getdateformat() {
    runtime_.define_program("GetDateFormat", [&runtime = runtime_](Arguments arguments) {
        return Value(date_format(runtime, arguments));
    });
    return true;
}

std::string getsystem::getwinversion(int type) const {
    std::string version =
        fmt::format("{} {}.{}", facts_.system_name, facts_.major_version, facts_.minor_version);
    switch (type) {
        case 0: return fmt::format("{} build {}", version, facts_.build_number);
        case 1: return version;
        case 3: return std::to_string(facts_.major_version);
        case 4: return std::to_string(facts_.minor_version);
        case 5: return std::to_string(facts_.build_number);
        default: return {};
    }
}

Bytes getsystem::long2str(std::uint32_t number) {
    Bytes bytes;
    append_le<std::uint32_t>(bytes.data, number);
    return bytes;
}

std::uint32_t getsystem::str2long(const Bytes& bytes) {
    return static_cast<std::uint32_t>(strtobin(bytes, 4));
}

std::uint64_t getsystem::strtobin(const Bytes& bytes, std::size_t count) {
    std::string leading = bytes.data.substr(0, count);
    leading.resize(sizeof(std::uint64_t));
    return load_le<std::uint64_t>(leading.data());
}

}  // namespace virmo::frame
