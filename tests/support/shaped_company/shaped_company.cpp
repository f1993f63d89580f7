/*
 * Builds a company of a given shape, that is, with chosen numbers of tables and rows, and lists
 * its tables for the installation. Each kind of table pairs a field list with a function that
 * computes row `n` from `n` alone, so nothing is random and the same shape gives the same data.
 * The maker creates the tables one after another, numbering the rows through all of them. The
 * names are collected on the way and written to the table list at the end.
 */
#include "support/shaped_company/shaped_company.h"

#include <array>
#include <filesystem>

#include "frame/company_list.h"
#include "platform/db/transaction.h"
#include "suite/definition.h"

namespace virmo::test {
namespace {

constexpr std::array goods{"Horalka oblátka", "Čokoláda horká",    "Káva zrnková", "Čaj šípkový",
                           "Sirup bazový",    "Malinovka",         "Pivo svetlé",  "Rizling vlašský",
                           "Keksy maslové",   "Zemiakové lupienky"};
constexpr std::array firms{
    "Potraviny Kriváň, s.r.o.", "Reštaurácia U Jánošíka", "Penzión Pod Lipou", "Lahôdky Ďumbier, a.s.",
    "Kaviareň Šťastná",         "Hotel Poľana",           "Bistro Lúčna",      "Koliba Tri Studničky"};
constexpr std::array streets{"Štúrova", "Hviezdoslavova", "Hlavná", "Námestie SNP", "Školská", "Železničná"};
constexpr std::array towns{"Liptovský Mikuláš", "Ružomberok", "Poprad", "Žilina", "Banská Bystrica"};
constexpr std::array accounts{"311000", "604000", "343020", "221000", "321000", "518000"};
constexpr std::array entries{"Predaj tovaru",    "Úhrada faktúry", "Nákup materiálu",
                             "Bankové poplatky", "Záloha na daň",  "Tržba z pokladne"};
constexpr std::array clerks{"jana", "peter", "zuzana"};
constexpr std::array notes{"Tovar vykladať pri zadnom vchode, od 6.00 do 9.00.",
                           "Dohodnutá zľava 3 % pri platbe do siedmich dní.\r\nObjednáva pani Kučerová.",
                           "V zime platí neskoro; upomienky posielať účtovníčke."};

/// The entry of the list for row `n`, without a visible pattern.
template <typename List>
const char* any_of(const List& list, std::int64_t n) {
    // Row 14 gives 110,866, which leaves 6,137 after division by 104,729; in a list of ten that is
    // entry 7.
    return list[static_cast<std::size_t>(n * 7919 % 104'729) % list.size()];
}

Date day(std::int64_t n) {
    // 13 and 365 have no common factor, so any 365 rows in succession meet every day of 2025 once.
    // Row 1 falls on 14 January, row 30 on 26 January (390 - 365 = 25 days on).
    return Date(2025, 1, 1).plus_days(n * 13 % 365);
}
/// A note in every third row.
std::string note(std::int64_t n) {
    return n % 3 == 0 ? any_of(notes, n) : "";
}

/// One kind of table: its fields, and the values of its row `n`, in their order.
struct Kind {
    const char* fields;
    // A plain function pointer, to which a lambda without captures converts; this lets the kinds
    // be constants. The function must return one value for each field.
    std::vector<Value> (*row)(std::int64_t n);
};

constexpr Kind journal{
    "pdoklad C(14), datum D, ucet C(6), stredisko C(4), partner C(6), popis C(40), ma_dat N(14,2), "
    "dal N(14,2), uzivatel C(10), uhradene L",
    [](std::int64_t n) -> std::vector<Value> {
        // From 1.00 to 2500.99; row 1 has 80.19. Even rows put it in `ma_dat` and odd ones in
        // `dal`, but nothing makes the two sides of a document equal.
        const Decimal amount = Decimal::scaled(100 + n * 7919 % 250'000, 2);
        // Three rows in succession share a document and its date: rows 3 to 5 belong to document
        // 1.
        return {fmt::format("OF01{:010}", n / 3),
                day(n / 3),
                any_of(accounts, n),
                fmt::format("{}", 21 + n % 3),
                fmt::format("{:04}", 1 + n % 400),
                fmt::format("{} č. {}", any_of(entries, n), n / 3),
                n % 2 == 0 ? amount : Decimal(),
                n % 2 == 0 ? Decimal() : amount,
                any_of(clerks, n),
                n % 5 != 0};
    }};

/// The kinds of the other tables, which take them in turn.
constexpr std::array kinds{
    Kind{"kod C(10), nazov C(40), skupina C(4), cena N(12,2), platne_od D, aktivny L",
         [](std::int64_t n) -> std::vector<Value> {
             // The price runs from 0.30 to 150.29, and the groups go round from "00" to "11".
             return {fmt::format("K{:06}", n),
                     fmt::format("{}, položka {}", any_of(goods, n), n),
                     fmt::format("{:02}", n % 12),
                     Decimal::scaled(30 + n * 31 % 15'000, 2),
                     day(n),
                     n % 7 != 0};
         }},
    Kind{"kod C(6), nazov C(50), ulica C(40), mesto C(30), psc C(6), ico C(8), saldo N(14,2), posl_uhr D, "
         "platca_dph L, poznamka M",
         [](std::int64_t n) -> std::vector<Value> {
             // The remainder keeps the code within its six characters, so row 1,000,001 has the
             // code of row 1 again. The balance runs from -10,000.00 to 39,999.99 and is negative
             // in some rows: row 1 has -8,952.71.
             return {fmt::format("{:06}", n % 1'000'000),
                     any_of(firms, n),
                     fmt::format("{} {}", any_of(streets, n), 1 + n % 90),
                     any_of(towns, n),
                     fmt::format("0{}1 01", n % 10),
                     fmt::format("36{:06}", n * 7919 % 1'000'000),
                     Decimal::scaled(n * 104'729 % 5'000'000 - 1'000'000, 2),
                     day(n),
                     n % 4 != 0,
                     note(n)};
         }},
    Kind{
        "doklad C(10), datum D, skl_cislo C(6), nazov C(40), mnozstvo N(10,3), cena N(12,2), stredisko C(4), "
        "vybavene L",
        [](std::int64_t n) -> std::vector<Value> {
            // Twelve rows make one document with one date: rows 12 to 23 are all "PR00000001". The
            // quantity has three decimals, from 0.001 to 48.000.
            return {fmt::format("PR{:08}", n / 12),          day(n / 12),
                    fmt::format("{:06}", 100'001 + n % 50),  any_of(goods, n),
                    Decimal::scaled(1 + n * 37 % 48'000, 3), Decimal::scaled(30 + n * 31 % 15'000, 2),
                    fmt::format("{}", 21 + n % 3),           n % 9 != 0};
        }},
    Kind{"skl_cislo C(6), nazov C(40), mer_jed C(3), nak_cena N(12,2), pr_cena N(12,2), dan N(2), zmena D, "
         "akcia L, popis M",
         [](std::int64_t n) -> std::vector<Value> {
             // Kept in a variable because the selling price is worked out from it: row 1 costs
             // 0.61 and sells for 0.72.
             const Decimal cost = Decimal::scaled(30 + n * 31 % 15'000, 2);
             return {fmt::format("{:06}", 100'001 + n % 900'000),
                     any_of(goods, n),
                     n % 4 == 0 ? "kg" : "ks",
                     cost,
                     (cost * 1.18_d).rounded(2),
                     n % 5 == 0 ? 10 : 23,
                     day(n),
                     n % 6 == 0,
                     note(n)};
         }},
};

/// Makes each table in a directory of its own and then moves it among the others: a new table's namesakes
/// in any spelling are looked for, which in a directory of thousands of tables costs more than the table.
class Maker {
public:
    Maker(runtime::Runtime& runtime, const std::string& directory)
        : session_(runtime.session()),
          directory_(runtime.files.native(directory)),
          aside_(host::path::join(directory, "NEW")) {
        runtime.files.make_directory(aside_);
        native_aside_ = runtime.files.native(aside_);
    }
    // Takes away only an empty directory, so `make` has to have moved every file out of it.
    ~Maker() { std::filesystem::remove(native_aside_); }

    void make(const std::string& name, const Kind& kind, std::int64_t rows) {
        {
            // The table and its batch live in this inner block, so both are gone before the files
            // are moved below.
            const auto table =
                session_.create_table(host::path::join(aside_, name), db::parse_fields(kind.fields));
            db::Batch batch(*table);
            for (std::int64_t n = 0; n < rows; ++n) {
                // Numbered through the company, so that no two tables hold the same rows.
                const std::vector<Value> values = kind.row(++made_);
                table->append_values(values);
                // Counted through the company and not for each table. With tables of 30 rows the
                // first has no deleted row, and the second, which holds rows 31 to 60, has its
                // twentieth deleted.
                if (made_ % 50 == 0) table->erase();
            }
            batch.commit();
        }
        // Moves whatever the table consists of, since a memo field can mean a second file. The
        // directory lies inside the target, so a rename is enough and no bytes are copied.
        for (const auto& file : std::filesystem::directory_iterator(native_aside_))
            std::filesystem::rename(file.path(), std::filesystem::path(directory_) / file.path().filename());
    }

private:
    db::Session& session_;
    // This path and `native_aside_` are the machine's own, for `std::filesystem`; `aside_` is the
    // same directory as the runtime and the session name it.
    std::string directory_;
    std::string aside_;
    std::string native_aside_;
    std::int64_t made_ = 0;
};

/// The table list of the installation: the backup and the restore take it in place of the built-in one.
void list_tables(runtime::Runtime& runtime, const std::vector<std::string>& names) {
    // Reads the path of the installation from `e_cesta`, which therefore has to be set before the
    // call.
    const std::string folder = host::path::join(runtime.variables.text("e_cesta"), "DBVMTABINI");
    runtime.files.make_directory(folder);
    const auto list = runtime.session().create_table(host::path::join(folder, "DATAZAL.DBF"),
                                                     suite::find_definition("datazal")->fields);
    db::Batch batch(*list);
    for (const std::string& name : names) list->append({{"alias", name}});
    batch.commit();
}

}  // namespace

void install_shaped_company(runtime::Runtime& runtime, std::string_view key, const CompanyShape& shape) {
    // Set first, because `list_tables` reads it at the end.
    runtime.variables.set("e_cesta", runtime.files.current_directory());
    frame::nacitajzoznam(runtime).append(
        {{"adresar", key}, {"druh", "P"}, {"firma", "Liptovská spoločnosť"}});
    frame::zapiszoznam(runtime);
    runtime.session().close("firmy");

    std::vector<std::string> names;
    runtime.files.make_directory(key);
    {
        // The block ends the maker, and with it the directory "NEW", before the table list is
        // written.
        Maker maker(runtime, runtime.files.full(key));
        // Without journal rows there is neither a table nor a name in the list. Whether the
        // journal comes first or last also decides which row numbers it gets, and so what it and
        // the other tables hold.
        const auto make_journal = [&] {
            if (shape.journal_rows > 0)
                maker.make(names.emplace_back("PDENNIK"), journal, shape.journal_rows);
        };
        if (!shape.journal_last) make_journal();
        for (const TableGroup& group : shape.groups) {
            for (int table = 0; table < group.tables; ++table) {
                // The rows grow evenly from the first table to the last: 4 tables from 10 to 100
                // rows get 10, 40, 70 and 100. A single table gets the fewest, as the division
                // would otherwise be by zero.
                const std::int64_t rows =
                    group.fewest_rows +
                    (group.tables == 1 ? 0
                                       : (group.most_rows - group.fewest_rows) * table / (group.tables - 1));
                // Numbering and kinds start anew in each group: its first table is "0001" after
                // the prefix and has the first kind, as has its fifth. Groups therefore need
                // different prefixes to keep the names apart.
                maker.make(names.emplace_back(fmt::format("{}{:04}", group.prefix, table + 1)),
                           kinds[table % kinds.size()], rows);
            }
        }
        if (shape.journal_last) make_journal();
    }
    list_tables(runtime, names);
}

}  // namespace virmo::test
