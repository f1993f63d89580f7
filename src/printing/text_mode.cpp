/*
 * Turns a report definition into raw printer bytes by way of a temporary file, and hands such
 * bytes to the current printer's device in small pieces.
 */
#include "printing/text_mode.h"

#include "platform/host/unique_name.h"
#include "platform/report/file_outputs.h"
#include "printing/listeners.h"
#include "printing/print_room.h"

namespace virmo::printing {

std::optional<std::string> find_text_definition(runtime::Runtime& runtime, std::string_view definition) {
    std::optional<std::string> found = runtime.files.find("D_" + host::path::name(definition));
    if (!found) {
        runtime.dialogs.message("Neexistuje výstupná zostava", host::box::warning,
                                "Tlač dokumentu v TXT režime");
    }
    return found;
}

std::string render_text(runtime::Runtime& runtime, std::string_view definition, db::Cursor& rows,
                        std::string_view condition) {
    const std::string file = runtime.files.full(host::unique_name() + ".TMP");
    // Set up before the report runs, so the temporary file goes away also when the run throws. The
    // returned text is read before this guard fires.
    const Finally remove_file([&] { runtime.files.remove(file); });

    reportlistener listener(runtime);
    listener.run(listener.read(definition), rows, condition, *report::text_output(runtime.files, file));
    return runtime.files.read(file);
}

void send_text(runtime::Runtime& runtime, std::string_view bytes) {
    if (bytes.empty()) return runtime.dialogs.notice("Zostava je prázdna !");

    constexpr std::size_t piece_size = 10;
    std::vector<std::string> pieces;
    // 25 bytes make pieces of 10, 10 and 5. A bell at offset 12 lies in the second piece, which
    // still goes out whole; then comes the form feed, and the bytes from offset 20 on are dropped.
    for (std::size_t start = 0; start < bytes.size(); start += piece_size) {
        if (text::contains(pieces.emplace_back(bytes.substr(start, piece_size)), "\a")) {
            pieces.emplace_back("\f");
            break;
        }
    }
    const PrintRoom& room = runtime.service<PrintRoom>();
    room.printers->send_raw(room.current().value_or(report::PrinterSettings()).device(), pieces);
}

}  // namespace virmo::printing
