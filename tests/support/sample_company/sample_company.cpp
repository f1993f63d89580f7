/*
 * Fills a company with invented but connected records. The filler first writes the store, the
 * shops, the partners and the stock cards, because each sale then draws its partner and its goods
 * from those kept in memory. Rows go through one method, which opens a table on first use, puts it
 * in a batch and counts the row; that count decides when the sales stop. The batches are committed
 * at the end, before the tables are closed. The installing function lists the company, installs
 * it, makes its directory current and only then fills it.
 */
#include "support/sample_company/sample_company.h"

#include <algorithm>
#include <array>
#include <deque>
#include <random>

#include "companydata/o_instalaciafirmy.h"
#include "platform/db/transaction.h"

namespace virmo::test {
namespace {

// An entry added to one of these lists changes what is picked from it, and so the company that a
// given number of rows yields.
constexpr std::array trades{"Potraviny", "Reštaurácia", "Penzión", "Lahôdky", "Kaviareň", "Hotel", "Bistro"};
constexpr std::array names{"Kriváň", "U Jánošíka", "Pod Lipou", "Ďumbier",       "Šťastná", "Kováč", "Lúčna",
                           "Váh",    "Poľana",     "Horváth",   "Tri Studničky", "Baláž",   "Koliba"};
constexpr std::array streets{"Štúrova", "Hviezdoslavova", "Hlavná", "Námestie SNP", "Školská", "Železničná"};
constexpr std::array<std::pair<const char*, const char*>, 6> towns{{{"Liptovský Mikuláš", "031 01"},
                                                                    {"Ružomberok", "034 01"},
                                                                    {"Poprad", "058 01"},
                                                                    {"Žilina", "010 01"},
                                                                    {"Banská Bystrica", "974 01"},
                                                                    {"Dolný Kubín", "026 01"}}};
// The second note has a line break in it, so some partners have a note of two lines.
constexpr std::array notes{"Tovar vykladať pri zadnom vchode, od 6.00 do 9.00.",
                           "Dohodnutá zľava 3 % pri platbe do siedmich dní.\r\nObjednáva pani Kučerová.",
                           "V zime platí neskoro; upomienky posielať účtovníčke."};
constexpr std::array goods{"Horalka oblátka", "Čokoláda horká",    "Káva zrnková", "Čaj šípkový",
                           "Sirup bazový",    "Malinovka",         "Pivo svetlé",  "Rizling vlašský",
                           "Keksy maslové",   "Zemiakové lupienky"};
// Every one of the ten goods is sold in every one of these five packs, which makes 50 cards.
constexpr std::array packs{"malé balenie", "veľké balenie", "kartón 12 ks", "gastro", "výber"};
constexpr std::array clerks{"jana", "peter", "zuzana"};
/// The shops under the cost centre 2, which sell by turns.
constexpr std::array<std::pair<const char*, const char*>, 3> shops{
    {{"21", "Predajňa Liptovský Mikuláš"}, {"22", "Predajňa Ružomberok"}, {"23", "Predajňa Poprad"}}};

// The fields `dan23`, `vsum23t` and `vdan23t` in `add_sale` carry this rate in their names, so
// another rate here needs other fields there.
constexpr int vat_rate = 23;
constexpr int most_items = 27;
/// Its items, on average, and its seven other rows.
constexpr int rows_of_a_sale = (1 + most_items) / 2 + 7;

// One object fills one company: the count of rows, the partners, the cards and the random numbers
// all run on from row to row.
class Filler {
public:
    Filler(db::Session& session, std::int64_t rows) : session_(session), wanted_(rows) {}

    void fill() {
        add("sklady", {{"sklad", "1"}, {"nazov", "Hlavný sklad"}});
        for (const auto& [code, name] : shops) {
            add("stredis",
                {{"stredisko", code}, {"nazov", name}, {"key", fmt::format("{}_", code)}, {"parent", "2_"}});
        }
        // One partner for a hundred rows, within limits: 500 rows give 12 partners, 50,000 give
        // 500, and from 200,000 on there are 2000. The lower limit also ensures that some partners
        // are left to sell to after `add_partner` has deleted every eleventh.
        const std::int64_t partners = std::clamp<std::int64_t>(wanted_ / 100, 12, 2000);
        for (int number = 1; number <= partners; ++number) add_partner(number);
        for (const char* name : goods) {
            for (const char* pack : packs) add_card(fmt::format("{}, {}", name, pack));
        }
        // Sales are added whole, so the last one may go past the wanted number. The rows before
        // the first sale number at least 66 (1 store, 3 shops, 12 partners, 50 cards); the second
        // condition still gives one sale when no more than these were wanted.
        for (int number = 1; added_ < wanted_ || number == 1; ++number) add_sale(number);

        // The batches are committed and gone before the session closes the tables that they were
        // made on.
        for (db::Batch& batch : batches_) batch.commit();
        batches_.clear();
        session_.close_all();
    }

private:
    struct Partner {
        std::string code;
        std::string name;
    };
    struct Card {
        std::string code;
        Decimal cost;
        Decimal price;
    };

    // From 0 to one less than the limit, which must not be zero. The standard fixes the numbers of
    // `std::mt19937` but not those of its distributions, so the remainder gives the same company
    // with any standard library. Each call uses up one number: a call added, dropped or moved
    // changes all that is drawn after it.
    int below(std::size_t limit) { return static_cast<int>(random_() % limit); }

    template <typename List>
    const auto& any_of(const List& list) {
        return list[below(list.size())];
    }

    /// Appends those of the values that the table has fields for.
    db::Cursor& add(const char* alias, const db::Values& shared, const db::Values& own = {}) {
        // The first row for a table opens it and starts its batch; later rows find it open.
        if (session_.find(alias) == nullptr)
            batches_.emplace_back(session_.open(alias, db::Sharing::exclusive));
        db::Cursor& table = session_[alias];
        // Only the shared values are filtered by the table's fields. Those in `own` are set
        // afterwards as they are, so they must suit the table that the caller names.
        db::Values values = shared.known_to(table.schema());
        for (const auto& [name, value] : own) values.set(name, value);
        table.append(values);
        // Rows that are deleted later, as some partners are, count as well.
        ++added_;
        return table;
    }

    void add_partner(int number) {
        const Partner partner{fmt::format("{:04}", number),
                              fmt::format("{} {}, s.r.o.", trades[number % trades.size()], any_of(names))};
        const auto& [town, postcode] = any_of(towns);
        // Ten digits: 45,123 is padded to seven and gives "2020045123", and with "SK" before it
        // the number for VAT.
        const std::string tax_number = fmt::format("202{:07}", below(10'000'000));
        db::Cursor& table = add("partner", {{"partner", partner.code},
                                            {"nazov", partner.name},
                                            {"ulica", fmt::format("{} {}", any_of(streets), 1 + number % 90)},
                                            {"mesto", town},
                                            {"psc", postcode},
                                            {"stat", "SK"},
                                            {"ico", fmt::format("36{:06}", below(1'000'000))},
                                            {"dic", tax_number},
                                            {"ic_dph", "SK" + tax_number},
                                            {"poznamka", number % 3 == 0 ? any_of(notes) : ""}});
        // The cursor is still on the row just added, so it is this partner that is deleted.
        // Partners 11, 22 and so on are not remembered either, so no sale names a deleted one.
        number % 11 == 0 ? table.erase() : partners_.push_back(partner);
    }

    void add_card(const std::string& name) {
        // A cost from 0.30 to 15.29 and a price 18 % above it: 1.50 gives 1.77. The code is made
        // before the card joins the list, so the first card is 100001.
        const Decimal cost = Decimal::scaled(30 + below(1500), 2);
        const Card& card = cards_.emplace_back(
            Card{fmt::format("{:06}", 100'001 + cards_.size()), cost, (cost * 1.18_d).rounded(2)});
        add("druh_skl", {{"skl_cislo", card.code},
                         {"nazov", name},
                         {"skupina", "1"},
                         {"mer_jed", "ks"},
                         {"dan", vat_rate},
                         {"stav", below(900)},
                         {"nak_cena", card.cost},
                         {"p_ci", card.price}});
    }

    /// What all rows of one sale have in common.
    db::Values heading(int number) {
        // Spreads the expected number of sales over the year, at 21 rows each. With 10,000 rows
        // wanted, sale 200 gives 1,533,000 / 10,001 = 153, which is 3 June. Sales smaller than the
        // average make more of them than expected, and the limit of 364 keeps these on 31
        // December. Adding one to the divisor allows for zero wanted rows.
        const std::int64_t day = std::min<std::int64_t>(364, 365L * number * rows_of_a_sale / (wanted_ + 1));
        const Date date = Date(2025, 1, 1).plus_days(day);
        const Partner& partner = any_of(partners_);
        // The numbers all come from the sale's own: sale 7 has "OF010000000007", "OF25000007" and
        // "25000007". They tie its rows together across the tables, and `add` leaves out what a
        // table has no field for. The shops take turns by the remainder, so sale 1 belongs to 22,
        // sale 2 to 23 and sale 3 to 21.
        return {{"pdoklad", fmt::format("OF01{:010}", number)},
                {"doklad", fmt::format("OF25{:06}", number)},
                {"faktura", fmt::format("25{:06}", number)},
                {"id_dl", fmt::format("V{:013}", number)},
                {"dod_list", fmt::format("{:06}", number)},
                {"datum", date},
                {"datumzdpln", date},
                {"dat_splat", date.plus_days(14)},
                {"partner", partner.code},
                {"nazov", partner.name},
                {"stredisko", shops[number % shops.size()].first},
                {"typobratu", "OF01"},
                {"mena", "EUR"},
                {"sklad", "1"},
                {"pr_vyd", "V"},
                {"caszmeny", DateTime(date, 7, 0, below(32'400))},
                {"uzivatel", any_of(clerks)}};
    }

    void add_sale(int number) {
        const db::Values sale = heading(number);
        Decimal cost;
        Decimal base;
        // The number of items, from 1 to 27, is drawn once, before the loop. The same card may be
        // drawn twice and then has two rows.
        for (int items = 1 + below(most_items); items > 0; --items) {
            const Card& card = any_of(cards_);
            const int quantity = 1 + below(48);
            add("skl_poh", sale,
                {{"skl_cislo", card.code},
                 {"mnozstvo", quantity},
                 {"nak_cena", card.cost},
                 {"pr_cena", card.price}});
            cost += card.cost * quantity;
            base += card.price * quantity;
        }
        // Only here is anything rounded, and the total is the sum of the rounded parts, so it
        // always agrees with them. Ten pieces at 1.77 give a base of 17.70, VAT of 4.07 (from
        // 4.071) and a total of 21.77.
        const Decimal vat = (base * vat_rate).divided_by(100, 2);
        const Decimal total = base + vat;

        // These seven rows are the 7 in `rows_of_a_sale`; one more here has to be counted there,
        // or the dates drift from the spread over the year.
        add("skl_dokl", sale, {{"nak_cena", cost}, {"pr_cena", base}, {"pr_cenadph", total}});
        add("doklady", sale);
        add("podbfakt", sale, {{"primkey", number}, {"cena", total}, {"dan23", vat}});
        add("pdph", sale, {{"primkey", number}, {"suma", total}, {"vsum23t", base}, {"vdan23t", vat}});
        // Three journal rows for a sale, so their keys run without gaps: 1 to 3 for sale 1, 4 to 6
        // for sale 2. The `ma_dat` of the first equals the sum of the `dal` of the other two.
        add("pdennik", sale, {{"primkey", 3 * number - 2}, {"ucet", "311"}, {"ma_dat", total}});
        add("pdennik", sale, {{"primkey", 3 * number - 1}, {"ucet", "604"}, {"dal", base}});
        add("pdennik", sale, {{"primkey", 3 * number}, {"ucet", "343"}, {"dal", vat}});
    }

    db::Session& session_;
    std::int64_t wanted_;
    std::int64_t added_ = 0;
    // The fixed seed starts the same sequence in every new object, whatever was filled before.
    std::mt19937 random_{2025};
    std::vector<Partner> partners_;
    std::vector<Card> cards_;
    // A deque grows without moving the batches that it already holds.
    std::deque<db::Batch> batches_;
};

}  // namespace

void fill_sample_company(runtime::Runtime& runtime, std::int64_t rows) {
    // `add` would find a table left open here and write to it without a batch.
    runtime.session().close_all();
    Filler(runtime.session(), rows).fill();
}

void install_sample_company(runtime::Runtime& runtime, std::string_view key, std::int64_t rows) {
    runtime.variables.set("e_cesta", runtime.files.current_directory());
    frame::nacitajzoznam(runtime).append(
        {{"adresar", key}, {"druh", "P"}, {"firma", "Liptovský veľkosklad"}, {"dph", true}, {"sklad", true}});
    frame::zapiszoznam(runtime);

    if (!companydata::o_instalaciafirmy(runtime).instaluj(std::string(key)))
        fail(Errc::write_failed, "Company {} was not installed", key);
    // Lasts to the end of the function, because both the filling and FIRMA.INI below work in the
    // current directory. Without a name the guard would be gone at the end of this line.
    const host::DirectoryGuard in_company(runtime.files, key);
    fill_sample_company(runtime, rows);
    // What its invoices say of it.
    runtime.files.write("FIRMA.INI",
                        CodePage::windows().encode("f_nazov = 'Liptovský veľkosklad, s.r.o.'\r\n"
                                                   "f_ulica = 'Priemyselná'\r\n"
                                                   "f_cdomu = '12'\r\n"
                                                   "f_psc = '031 01'\r\n"
                                                   "f_sidlo = 'Liptovský Mikuláš'\r\n"
                                                   "f_ico = '36412345'\r\n"
                                                   "f_dic = '2020412345'\r\n"
                                                   "f_icdph = 'SK2020412345'\r\n"
                                                   "f_iban1 = 'SK31 1100 0000 0029 4512 3456'\r\n"));
}

}  // namespace virmo::test
