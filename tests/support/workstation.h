#pragma once

#include <sstream>

#include "platform/runtime/runtime.h"
#include "support/machine.h"

namespace virmo::test {

/// A running program on its own machine. Give two the same drives and they are colleagues. Needs
/// `virmo::runtime`.
struct Workstation : Machine {
    explicit Workstation(const Drives& drives, std::string program = "UCTO")
        : Machine(drives), runtime({files, clock, dialogs, programs, network}, std::move(program)) {
        // A colleague in the same thread cannot let go of a lock while this one waits for it.
        session.storage.patience = host::Milliseconds(50);
    }

    runtime::Runtime runtime;
    db::Session& session = runtime.session();
};

/// The rows that a cursor shows as "311|12.50|2025-03-12", with texts trimmed: to compare whole results.
/// `fields` is a comma list; empty for all.
inline std::vector<std::string> lines_of(const db::Cursor& cursor, std::string_view fields = {},
                                         const db::Where& where = {}) {
    std::vector<std::string> names = text::list_items(fields);
    if (names.empty()) {
        for (const db::Field& field : cursor.schema().fields()) names.push_back(field.name);
    }
    std::vector<std::string> lines;
    for (const db::Row& row : cursor.collect(where)) {
        std::ostringstream line;
        line << (row.deleted() ? "*" : "");
        for (const std::string& name : names) {
            const Value value = row.value(name);
            if (&name != &names.front()) line << '|';
            if (value.is_text()) {
                line << text::trim(value.text());
            } else if (value.type() == Type::bytes) {
                line << Formats().to_text(value);
            } else if (!value.has_date() || !value.is_empty()) {
                line << value;
            }
        }
        lines.push_back(line.str());
    }
    return lines;
}

}  // namespace virmo::test
