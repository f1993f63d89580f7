#pragma once

#include "platform/runtime/runtime.h"

/// Printing on a character printer, past its driver.
namespace virmo::printing {

/// The path of the text-mode definition that goes with a definition file. Nothing, after a message, when
/// there is none.
std::optional<std::string> find_text_definition(runtime::Runtime& runtime, std::string_view definition);

/// The report as the printer's bytes, 100 columns by 82 rows to a page; empty when no row meets the
/// condition.
std::string render_text(runtime::Runtime& runtime, std::string_view definition, db::Cursor& rows,
                        std::string_view condition);

/// Sends them to the current printer in pieces of ten. A piece that holds a bell is the last, and is followed
/// by a form feed. When there are none the user is told so.
void send_text(runtime::Runtime& runtime, std::string_view bytes);

}  // namespace virmo::printing
