/*
 * Gives an upgrade access to the tables of the old company while the new set is the current
 * directory. hold first claims the old tables and containers that have a counterpart in the new
 * set, and readable then hands out cursors, opening what hold did not. Both share the map `open_`,
 * which keeps the cursors until destruction. A table that does not open in place is read from a
 * copy freed from its container.
 */
#include "companydata/old_tables.h"

namespace virmo::companydata {
namespace {

namespace path = host::path;

/// False only when use elsewhere is what kept it from opening.
bool unless_in_use(const std::function<void()>& open) {
    try {
        open();
    } catch (const Error& error) {
        // Other errors count as success: a table that is absent from the old set or damaged must
        // not stop the upgrade as one in use does.
        return error.code() != Errc::access_denied;
    }
    return true;
}

}  // namespace

OldTables::OldTables(runtime::Runtime& runtime, std::string directory, const std::string& scratch_directory)
    : runtime_(runtime),
      directory_(std::move(directory)),
      copies_directory_(path::join(scratch_directory, "OPRAVA")) {}

OldTables::~OldTables() {
    // Cursors may stand on the copies, so they are closed before the files are deleted, and the
    // directory goes last, once empty. attempt keeps a failure from leaving the destructor.
    open_.clear();
    attempt([this] {
        for (const host::DirectoryEntry& copy : runtime_.files.list_files(copies_directory_))
            runtime_.files.remove(copy.path);
        runtime_.files.remove(copies_directory_);
    });
}

std::string OldTables::path_of(std::string_view table) const {
    return path::join(directory_, fmt::format("{}.dbf", table));
}

bool OldTables::hold(bool with_catalogue) {
    db::Session& session = runtime_.session();
    for (const host::DirectoryEntry& file : runtime_.files.list_files(".", "*.dbf")) {
        const std::string table = path::stem(file.name);
        if (!with_catalogue && text::equal_ignoring_case(table, "dabacis")) continue;
        // When opening throws, emplace is not reached and the map gets no entry, so readable tries
        // that table again.
        if (!unless_in_use(
                [&] { open_.emplace(table, session.open_private(path_of(table), db::Sharing::exclusive)); }))
            return false;
    }
    // The open tables keep their containers open, and so exclusive.
    for (const host::DirectoryEntry& file : runtime_.files.list_files(".", "*.dbc")) {
        const auto take = [&] {
            session.close_container(
                session.open_container(path::join(directory_, file.name), db::Sharing::exclusive));
        };
        if (!unless_in_use(take)) return false;
    }
    return true;
}

const db::Cursor* OldTables::readable(std::string_view table) {
    // A table that cannot be opened leaves a null entry, so the caller gets null and a later call
    // tries again.
    std::unique_ptr<db::Cursor>& cursor = open_[std::string(table)];
    if (!cursor && exists(table) &&
        !attempt([&] { cursor = runtime_.session().open_private(path_of(table)); })) {
        attempt([&] { cursor = open_freed_copy(table); });
    }
    return cursor.get();
}

std::unique_ptr<db::Cursor> OldTables::open_freed_copy(std::string_view table) {
    const host::Files& files = runtime_.files;
    files.make_directory(copies_directory_);
    // The pattern takes the files with three-letter extensions, so memo (`fpt`) and index (`cdx`)
    // files come along. Freeing alters only the copy, and the company's own table stays as it was.
    for (const host::DirectoryEntry& file : files.list_files(directory_, fmt::format("{}.???", table))) {
        files.copy(file.path, path::join(copies_directory_, file.name));
    }
    const std::string copy = path::join(copies_directory_, fmt::format("{}.dbf", table));
    runtime_.session().free_table(copy);
    return runtime_.session().open_private(copy);
}

}  // namespace virmo::companydata
