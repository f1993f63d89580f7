/*
 * Reads report definitions and turns their rows into finished output, with both steps behaving as
 * the listener's class has set them up.
 */
#include "printing/listeners.h"

#include "platform/report/definition_file.h"
#include "platform/report/layout.h"

namespace virmo::printing {

report::Definition reportlistener::read(std::string_view path) const {
    if (frxdatasession != own_session) return report::read_definition(runtime_.session(), path);
    runtime::PrivateSession session(runtime_);
    return report::read_definition(session, path);
}

int reportlistener::run(const report::Definition& definition, db::Cursor& rows, std::string_view condition,
                        report::Output& output) {
    std::unique_ptr<host::Notice> status = show_status();
    const int pages = report::lay_out(definition, rows, condition, output);
    // The status notice goes before the output is finished, so it covers the layout alone.
    status.reset();
    output.finish();
    return pages;
}

}  // namespace virmo::printing
