#include "frame/getsystem.h"

#include "platform/odbc/drivers.h"

namespace virmo::frame {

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
