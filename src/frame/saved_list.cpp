/*
 * Keeps a list as one array in a file of its own and turns it back into cursor rows. `list_of`
 * flattens the rows into one run of elements for `save_list`, and `load_list` cuts such a run into
 * rows again by the array's column count. Only positions tie values to fields, so the cursor that
 * is loaded needs its leading fields in the order and of the types that were saved.
 */
#include "frame/saved_list.h"

#include "frame/directories.h"
#include "platform/db/variable_file.h"

namespace virmo::frame {

namespace {

std::string file_of(const runtime::Runtime& runtime, std::string_view name) {
    return in_installation(runtime, host::path::with_extension(name, "mem"));
}

/// An element of another type than its field is one that was never filled: it leaves the field blank.
void append_row(db::Cursor& cursor, std::span<const Value> elements) {
    const db::Fields& fields = cursor.schema().fields();
    db::Values values;
    for (std::size_t at = 0; at < std::min(elements.size(), fields.size()); ++at) {
        if (elements[at].type() == fields[at].value_type()) values.set(fields[at].name, elements[at]);
    }
    cursor.append(values);
}

}  // namespace

bool load_list(const runtime::Runtime& runtime, std::string_view name, db::Cursor& cursor) {
    const std::string path = file_of(runtime, name);
    if (!runtime.files.is_file(path)) return false;

    const db::SavedVariables saved = db::load_variables(runtime.files, path);
    const auto found = saved.find(name);
    const Array* list = found == saved.end() ? nullptr : std::get_if<Array>(&found->second);
    // A file without the variable, or with one that is no array, counts as an empty list: the
    // result tells only whether the file exists.
    if (list == nullptr) return true;

    // An array of one dimension is a single row.
    const std::span<const Value> elements = list->elements;
    const std::size_t width = list->columns == 0 ? elements.size() : list->columns;
    // Six elements in 3 columns give rows at 0 and 3. The length must be a multiple of the width,
    // since `subspan` may not reach past the end; an empty array, whose width can be 0, does not
    // enter the loop.
    for (std::size_t at = 0; at < elements.size(); at += width)
        append_row(cursor, elements.subspan(at, width));
    return true;
}

Array list_of(const db::Cursor& cursor, std::size_t columns) {
    Array list(0, columns);
    for (const db::Row& row : cursor.collect(db::without_deleted())) {
        for (std::size_t at = 0; at < columns; ++at) list.elements.push_back(row.value(at));
    }
    return list;
}

void save_list(const runtime::Runtime& runtime, std::string_view name, Array list) {
    db::SavedVariables saved;
    // An empty list becomes a file without the variable, which `load_list` reads as no rows.
    if (!list.elements.empty()) saved.emplace(name, std::move(list));
    db::save_variables(runtime.files, file_of(runtime, name), saved);
}

}  // namespace virmo::frame
