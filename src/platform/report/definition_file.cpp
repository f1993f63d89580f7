/*
 * Moves definitions between memory and disk: `from_rows` and `to_rows` convert them, and the
 * functions here pick the paths and the order of the file work. Tables and memos are found through
 * `table_path`, so a bare name means a report throughout. A write fills a draft and puts it in
 * place as its last step.
 */
#include "platform/report/definition_file.h"

#include <QFile>

#include "platform/db/record.h"
#include "platform/db/table_draft.h"
#include "platform/report/definition_rows.h"

namespace virmo::report {
namespace {

std::string table_path(std::string_view path) {
    return host::path::with_default_extension(path, report_extension);
}

void fill(db::Table& table, const std::vector<db::Values>& rows) {
    db::Table::Writing writing(table);
    for (const db::Values& row : rows) {
        // A row need not name every column; those it leaves out keep what the blank record holds.
        db::Record record = table.blank();
        for (const auto& [column, value] : row) record.assign(column, value);
        table.append(record);
    }
    writing.commit();
}

}  // namespace

bool is_label_file(std::string_view path) {
    return text::equal_ignoring_case(host::path::extension(path), label_extension);
}

std::string memo_path(std::string_view path) {
    std::string memo = table_path(path);
    // Only the last letter differs, and its case is kept: "a.frx" gives "a.frt", "A.LBX" gives
    // "A.LBT".
    memo.back() = memo.back() == 'X' ? 'T' : 't';
    return memo;
}

Definition read_definition(db::Session& session, std::string_view path) {
    const auto table = session.open_private(table_path(path));
    Definition definition = from_rows(*table);
    // The extension outweighs the stored rows: labels run across whatever the header row says.
    if (is_label_file(path)) definition.across = true;
    return definition;
}

void write_definition(db::Session& session, const Definition& definition, std::string_view path) {
    const DefinitionRows content = to_rows(definition);
    db::TableDraft draft(session.storage, session.storage.files.full(table_path(path)),
                         db::Schema(content.fields, CodePage::numbered(content.code_page)));
    fill(draft.table(), content.rows);
    draft.put_in_place();
}

// The source is read completely before the draft begins, so both paths may name the same file.
void copy_definition(db::Session& session, std::string_view from, std::string_view to) {
    write_definition(session, read_definition(session, from), to);
}

void remove_definition(const host::Files& files, std::string_view path) {
    files.remove(table_path(path));
    files.remove(memo_path(path));
}

void trash_definition(const host::Files& files, std::string_view path) {
    for (const std::string& file : {table_path(path), memo_path(path)}) {
        // A missing file is passed over, so a table without a memo is no error.
        if (files.is_file(file) && !QFile::moveToTrash(QString::fromStdString(files.native(file)))) {
            fail(Errc::write_failed, "Cannot move {} to the trash", files.full(file));
        }
    }
}

}  // namespace virmo::report
