// The archives that the closing of periods has made.

#include <algorithm>

#include "accounting/data.h"
#include "accounting/document_tables.h"
#include "frame/startapp.h"
#include "platform/odbc/connection.h"
#include "suite/definition.h"
#include "suite/modules.h"

namespace virmo::accounting {
namespace {

// The first two-digit year tried on a server, that is 2004.
constexpr int first_year_on_server = 4;

// The period reads 12/2023 for an entry of the archive folder and 2023 for a database.
struct Archive {
    std::string name;
    std::string period;
};

/// Named like UCT2312: the module's code, the year and the month.
std::vector<Archive> archive_folders(const host::Files& files, std::string_view company,
                                     std::string_view capl) {
    const std::string folder = host::path::join(text::trim(company), "ARCHIV");
    std::vector<host::DirectoryEntry> entries = files.list_directories(folder);
    std::ranges::move(files.list_files(folder), std::back_inserter(entries));
    // With the same code in front, name order is also time order: UCT2311 comes before UCT2312.
    // The caller treats the last entry differently, so the order matters.
    std::ranges::sort(entries, text::NameLess(), &host::DirectoryEntry::name);

    const std::string_view code = suite::module_of(capl).archive_code;
    std::vector<Archive> archives;
    for (const host::DirectoryEntry& entry : entries) {
        // An empty code would be found in every name, so a module without one gets no archives.
        if (code.empty() || !text::contains_ignoring_case(entry.name, code)) continue;
        // Positions count from 0: UCT2312 has the month 12 at position 5 and the year 23 at
        // position 3, which gives 12/2023. This relies on a code of three letters.
        archives.push_back({entry.name, text::mid(entry.name, 5, 2) + "/20" + text::mid(entry.name, 3, 2)});
    }
    return archives;
}

/// Of these two-digit years. A database that cannot be reached counts as missing.
std::vector<Archive> archive_databases(const frame::AppProperties& oapp, std::string_view capl, int first,
                                       int last) {
    // A connection of its own, because trying a database makes it the current one.
    std::optional<odbc::Connection> server;
    const odbc::Login login{.driver = oapp.sql_client,
                            .server = text::trim(oapp.sqlserver),
                            .user = text::trim(oapp.sqluser),
                            .password = text::trim(oapp.sqlpassword),
                            .trusted = oapp.sqlwinaut};
    if (!attempt([&] { server.emplace(login); })) return {};

    std::vector<Archive> archives;
    for (int year = first; year <= last; ++year) {
        // Company ABC, module U and year 5 give ABC_U05; without the padding the name would end in
        // U5.
        const std::string name = fmt::format("{}_{}{:02}", text::trim(oapp.caktfirma), capl, year);
        if (attempt([&] { server->use(name); })) archives.push_back({name, fmt::format("20{:02}", year)});
    }
    return archives;
}

const db::Cursor& open_user_locks(runtime::Runtime& runtime) {
    const frame::AppProperties& oapp = frame::oapp_or_defaults(runtime);
    if (oapp.lsql) return open_fresh(runtime, "e_arclock");

    const std::string path = host::path::join(text::trim(oapp.caktadr), "e_arclock.dbf");
    runtime.session().ensure_table(path, suite::definition("e_arclock").fields);
    return runtime.session().use(path);
}

}  // namespace

// Without a year, lists the module's archives in the cursor _aktarc, leaves it selected and
// returns true even if the list is empty. With a year and a server, it only tells whether that
// year's database can be opened, and the cursor stays empty. Without a server the year has no
// effect.
bool data::kontrolaarchivu(std::string_view capl, std::optional<int> year) {
    const frame::AppProperties& oapp = frame::oapp_or_defaults(runtime_);
    const std::string module = text::trim(capl.empty() ? oapp.ctypapl : capl);
    db::Cursor& list = session().create_cursor(
        "_aktarc", db::parse_fields("capl C(1), adresar C(20), obdobie C(8), locksys L, lockuser L"));

    if (oapp.lsql) form.cdatabase = text::trim(oapp.caktfirma);
    if (oapp.lsql && year) return !archive_databases(oapp, module, *year, *year).empty();

    // The coming year is tried too: in 2025 the databases from 04 to 26 are looked for.
    const int next_year = runtime_.clock.today().year() % 100 + 1;
    const std::vector<Archive> archives =
        oapp.lsql ? archive_databases(oapp, module, first_year_on_server, next_year)
                  : archive_folders(runtime_.files, form.cpathfirma, module);
    const db::Cursor& locks = open_user_locks(runtime_);
    for (const Archive& archive : archives) {
        // Addresses are compared, not contents, so locksys is true for all but the last archive:
        // of three, the first two get it. The loop must therefore go by reference.
        list.append({{"capl", module},
                     {"adresar", archive.name},
                     {"obdobie", archive.period},
                     {"locksys", &archive != &archives.back()}});
        const auto names_it = [&](const db::Row& lock) {
            return lock.trimmed("adresar") == list.trimmed("adresar");
        };
        // Sets the flag on the row just appended, whose adresar names_it compares with each lock.
        // Lock rows marked as deleted do not count.
        list.set("lockuser", locks.first(db::without_deleted() && db::where(names_it)).has_value());
    }
    list.top();
    session().select("_aktarc");
    return true;
}

}  // namespace virmo::accounting
