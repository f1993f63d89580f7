/*
 * Lays out the page reports of a form one after another into a single PDF output, which is
 * finished once at the end. One way goes by page: the field map is reduced to its distinct pages
 * and tables, and each page is laid out over its whole table. The other goes by data row: each row
 * is copied into a cursor of its own and all pages are laid out over it, so two rows and three
 * pages come out as 1, 2, 3, 1, 2, 3.
 */
#include "printing/report_batch.h"

#include <set>

#include "platform/report/definition_file.h"
#include "platform/report/file_outputs.h"
#include "platform/report/layout.h"
#include "printing/fdf_template.h"

namespace virmo::printing {
namespace {

/// The distinct pairs of a page and the number of its data table, in ascending order.
std::set<std::pair<std::int64_t, std::string>> page_list(db::Session& session, std::string_view transtable) {
    const FieldMap map(session, transtable);
    // Without a usable map the list is empty, and the caller ends with 0 pages.
    if (map.cursor() == nullptr) return {};

    std::set<std::pair<std::int64_t, std::string>> pages;
    for (const db::Row& row : map.cursor()->collect())
        pages.emplace(row.integer("stranka"), row.trimmed("table"));
    return pages;
}

report::Definition page_report(db::Session& session, std::string_view calias, std::int64_t page) {
    return report::read_definition(session, fmt::format("{}_{}", calias, page));
}

}  // namespace

int print_mapped_pages(runtime::Runtime& runtime, std::string_view calias, std::string_view transtable,
                       std::string_view target) {
    db::Session& session = runtime.session();
    const db::AreaGuard area(session);
    const auto pdf = report::pdf_output(runtime.files, target);
    int printed = 0;
    for (const auto& [page, table] : page_list(session, transtable)) {
        const std::string alias = fmt::format("{}_{}", calias, table);
        if (session.find(alias) == nullptr) continue;
        printed += report::lay_out(page_report(session, calias, page), session.select(alias), "", *pdf);
    }
    pdf->finish();
    return printed;
}

int print_pages_by_row(runtime::Runtime& runtime, std::string_view calias, int pages,
                       std::string_view target) {
    db::Session& session = runtime.session();
    std::vector<report::Definition> reports;
    // All definitions are read before the first row, so each is read once and a missing one fails
    // before anything is laid out.
    for (int page = 1; page <= pages; ++page) reports.push_back(page_report(session, calias, page));

    const std::string alias = fmt::format("{}_1", calias);
    const auto pdf = report::pdf_output(runtime.files, target);
    int printed = 0;
    for (const db::Row& row : session.select(alias).rows()) {
        const auto only_this_row = session.make_cursor(row.schema().fields());
        only_this_row->append_from(row);
        for (const report::Definition& page : reports)
            printed += report::lay_out(page, *only_this_row, "", *pdf);
    }
    pdf->finish();
    // Reached only on success; after an error the table stays open.
    session.close(alias);
    return printed;
}

}  // namespace virmo::printing
