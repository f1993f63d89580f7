/*
 * Finds and copies report definitions through a single program, which is registered when first
 * needed and then called through the runtime like a program of the host. Callers that build the
 * path of a copy with `temporary_path` arrive at the same file that the program writes.
 */
#include "printing/reports_application.h"

#include "frame/directories.h"
#include "frame/passed.h"
#include "frame/startapp.h"
#include "platform/report/definition_file.h"
#include "printing/report_files.h"

namespace virmo::printing {
namespace {

Value serve(runtime::Runtime& runtime, const std::string& application, frame::Passed passed) {
    const std::string report = passed.text(0);
    if (!host::path::is_bare_name(report)) return false;

    // FRX is tried before LBX, so a report wins over a label of the same name, and the copy keeps
    // the extension that was found.
    for (const std::string_view kind : {report_kind, label_kind}) {
        const std::string held =
            host::path::join(frame::in_installation(runtime, application), file_name(report, kind));
        if (!runtime.files.is_file(held)) continue;
        if (passed[1].is_text()) {
            report::copy_definition(runtime.session(), held,
                                    temporary_path(runtime, file_name(passed.text(1), kind)));
        }
        return true;
    }
    return false;
}

void define_reports_application(runtime::Runtime& runtime, const std::string& name) {
    // The name is captured by value because the program stays defined after this call returns.
    runtime.define_program(name,
                           [&runtime, name](Arguments arguments) { return serve(runtime, name, arguments); });
}

}  // namespace

Value run_reports_application(runtime::Runtime& runtime, const std::string& name,
                              const std::vector<Value>& arguments) {
    if (!runtime.has_program(name)) define_reports_application(runtime, name);
    return runtime.run_program(name, arguments);
}

std::string temporary_path(const runtime::Runtime& runtime, std::string_view file) {
    return runtime.files.full(host::path::join(frame::oapp_or_defaults(runtime).cwintempadr, file));
}

}  // namespace virmo::printing
