#include "printing/print_room.h"

namespace virmo::printing {

// The job is taken by value because the windows that show a preview keep it.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
std::unique_ptr<report::Output> ReportWindows::preview(const std::string&, StartJob, std::optional<Area>) {
    fail(Errc::unsupported, "A program without windows cannot show a preview");
}

void ReportWindows::design(db::Session&, const std::string& path) {
    fail(Errc::unsupported, "A program without windows cannot edit {}", path);
}

bool PrintRoom::switch_to(const std::string& name) {
    const std::optional<report::PrinterSettings> settings = printers->settings_of(name);
    if (settings) current_ = settings;
    return settings.has_value();
}

}  // namespace virmo::printing
