#include "backup/dos_terminal.h"

#include "backup/directories.h"
#include "backup/receiving.h"
#include "companydata/dos_tables.h"
#include "platform/db/table_header.h"
#include "suite/definition.h"

namespace virmo::backup {
namespace {

/// A table that the terminal knows under other names.
struct TerminalTable {
    std::string_view alias;
    std::string_view file;
    std::string_view our_fields;
    std::string_view its_fields;
};

constexpr TerminalTable stock_cards{"DRUH_SKL", "KMENDAT", "dan, p_ci, p_cdi, p_cii, p_ciii",
                                    "dan_obr, pred_cena, p_cd, pr_cenaii, pr_cenaiii"};
constexpr TerminalTable terminal_tables[] = {
    stock_cards,
    {"SPOHYBY", "SKL_POH", "ob_partner, zak_cis", "partner, zakazka"},
    {"SVYDAJENC", "SKL_PNC", "", ""},
};

/// A host's selection from a table is known by the beginning of its alias. Another table of the company whose
/// name begins so, such as DRUH_SKL_CENY, is not meant: its file would take the place of the stock cards'.
const TerminalTable* find_terminal_table(std::string_view alias) {
    for (const TerminalTable& table : terminal_tables) {
        if (!text::starts_ignoring_case(alias, table.alias)) continue;
        if (alias.size() == table.alias.size() || !suite::find_definition(alias)) return &table;
    }
    return nullptr;
}

bool names_its_code_page(const host::Files& files, const std::string& path) {
    return files.open(path)->read(db::TableHeader::code_page_offset, 1) != std::string(1, '\0');
}

}  // namespace

std::string terminal_file_name(std::string_view alias) {
    const TerminalTable* known = find_terminal_table(alias);
    return std::string(known != nullptr ? known->file : alias);
}

void write_for_terminal(const db::Cursor& table, const db::Where& where, const std::string& path) {
    const auto rows = table.session().make_copy(table, where);
    if (const TerminalTable* known = find_terminal_table(table.alias()))
        companydata::rename_fields(*rows, known->our_fields, known->its_fields);
    rows->copy_to(path, {}, {db::Generation::older, companydata::dos_code_page});
}

void zalohy::dos_zmenstru(std::string_view czdroj) {
    const std::optional<std::string> path = find_copy(*this, czdroj);
    if (!path) return;
    require_no_live_data(*this, files_.full(cadrzaloha));

    db::Session& session = runtime_.session();
    if (!names_its_code_page(files_, *path)) session.mark_code_page(*path, companydata::dos_code_page);
    if (text::starts_ignoring_case(host::path::name(*path), stock_cards.file)) {
        companydata::rename_fields(*session.open_private(*path, db::Sharing::exclusive),
                                   stock_cards.its_fields, stock_cards.our_fields);
    }
}

}  // namespace virmo::backup
