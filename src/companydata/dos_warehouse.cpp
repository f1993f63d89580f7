// The DOS version kept stock movements without documents. Here they are grouped into some.

#include <algorithm>

#include "companydata/dos_tables.h"
#include "companydata/pdata.h"
#include "platform/db/transaction.h"

namespace virmo::companydata {
namespace {

constexpr std::string_view document_fields =
    "id_dl C(14), dod_list C(10), datum D, partner C(4), faktura C({}), stredisko C(3), zakazka C(8), "
    "rozvoz C(2), kasa C(2), pr_vyd C(1), druh_poh C(2), nak_cena N(14,2), pr_cena N(14,2), "
    "pr_cenadph N(14,2), zlava N(6,2)";
// Must agree with the width of `id_dl`, both in the field list above and in `link_movements`.
constexpr std::size_t id_width = 14;

/// What the movements of one document share, in the order in which the documents are numbered.
struct Identity {
    // Rows of skl_poh and skl_pnc must give equal identities for the lookups to work, so the
    // padding on the right is cut. Leading blanks of the delivery note and partner stay and make a
    // different document.
    explicit Identity(const db::Row& movement)
        : date(movement.date("datum")),
          direction(movement.trimmed("pr_vyd")),
          delivery_note(text::trim_right(movement.text("dod_list"))),
          partner(text::trim_right(movement.text("partner"))) {}

    friend auto operator<=>(const Identity&, const Identity&) = default;

    // The comparison goes through the members in this order, so moving one would renumber the
    // documents. On one day receipts, "P", come before issues, "V".
    Date date;
    std::string direction;
    std::string delivery_note;
    std::string partner;
};

// Filled in passes: `group_movements` adds up the movements, `value_issues` adds the purchases,
// and `number_documents` gives the number and the id.
struct Document {
    // Record in skl_poh whose row supplies the document's remaining fields. It is valid only until
    // `link_movements` refills that table.
    db::RecordNumber last_movement = 0;
    /// Of a receipt all its movements; of an issue only what came back, until its purchases are added.
    Decimal purchase_value;
    // Both sale values are added up for issues only and stay zero for a receipt.
    Decimal sale_value;
    Decimal sale_value_with_vat;
    bool has_purchases = false;

    // Given after the empty issues are dropped, so the numbers run from 1 without gaps.
    std::size_t number = 0;
    std::string id;
    std::string movement_code;
};

using Documents = std::map<Identity, Document>;

Decimal value_at(const db::Row& movement, std::string_view price) {
    return movement.number("mnozstvo") * movement.number(price);
}

Documents group_movements(db::Cursor& movements) {
    Documents documents;
    for (const db::Row& row : movements.rows()) {
        const Identity identity(row);
        const bool is_issue = identity.direction == "V";
        // A movement of another direction gets no document, and `link_movements` later leaves its
        // id empty.
        if (!is_issue && identity.direction != "P") continue;

        Document& document = documents[identity];
        document.last_movement = row.record();
        // The last movement read decides. Kind "3" becomes "03"; a kind of two characters would
        // make three and is refused in `number_documents`.
        document.movement_code = "0" + row.trimmed("druh_poh");
        // An issue of 10 pieces adds nothing here, while a return of 2 at a purchase price of 5
        // adds -10. The cost of what was issued comes from skl_pnc.
        if (!is_issue || row.number("mnozstvo") < 0) document.purchase_value += value_at(row, "nak_cena");
        if (!is_issue) continue;
        document.sale_value += value_at(row, "pr_cena");
        document.sale_value_with_vat += value_at(row, "pr_cenadph");
    }
    return documents;
}

/// An issue that has neither purchases nor returns is no document.
void value_issues(Documents& documents, db::Cursor& purchases) {
    for (const db::Row& row : purchases.rows(db::where("pr_vyd", "V"))) {
        const auto found = documents.find(Identity(row));
        // A purchase without a matching movement is passed over and never starts a document of its
        // own.
        if (found == documents.end()) continue;
        found->second.purchase_value += value_at(row, "nak_cena");
        // Kept apart from the value, because purchases and returns can add up to zero and the
        // document must still stay.
        found->second.has_purchases = true;
    }
    std::erase_if(documents, [](const Documents::value_type& each) {
        return each.first.direction == "V" && !each.second.has_purchases && each.second.purchase_value == 0;
    });
}

void number_documents(Documents& documents) {
    std::size_t number = 0;
    for (auto& [identity, document] : documents) {
        const std::string note = text::trim(identity.delivery_note);
        // Zeros fill the id up to 14 characters: note "1234" takes 5 with its underscore, which
        // leaves 9 places, so document 1 becomes "1234_000000001". The limit of `id_width - 1`
        // keeps the unsigned subtraction at one place or more; a note too long for that is refused
        // below. The number keeps the ids apart when notes repeat.
        const std::size_t places = id_width - std::min(id_width - 1, text::length(note) + 1);
        document.number = ++number;
        document.id = fmt::format("{}_{:0{}}", note, number, places);

        if (text::length(document.id) > id_width)
            fail(Errc::text_does_not_fit, "Kľúč skladového dokladu {} má viac ako {} znakov", document.id,
                 id_width);
        if (text::length(document.movement_code) > 2)
            fail(Errc::text_does_not_fit, "Druh pohybu {} na dodacom liste {} má viac ako jeden znak",
                 document.movement_code.substr(1), note);
    }
}

void write_documents(db::Cursor& table, const Documents& documents, const db::Cursor& movements) {
    // Done before any row is added, so that the texts copied from the movements fit.
    widen_for(movements, table);
    db::Batch batch(table);
    for (const auto& [identity, document] : documents) {
        const db::Row last = movements.fetch(document.last_movement);
        table.append_from(last, {{"id_dl", document.id},
                                 {"kasa", ""},
                                 {"druh_poh", document.movement_code},
                                 {"nak_cena", document.purchase_value},
                                 {"pr_cena", document.sale_value},
                                 {"pr_cenadph", document.sale_value_with_vat},
                                 {"zlava", last.value("zlavap")}});
    }
    batch.commit();
}

// Serves movements and purchases alike: each row gets the id of its document, and the table is
// then stored in the order of the documents.
void link_movements(db::Cursor& movements, const Documents& documents) {
    ensure_fields(movements, "id_dl C(14)");
    std::vector<std::pair<std::size_t, db::RecordNumber>> order;
    movements.update_all({}, [&](db::Cursor& row) {
        const auto found = documents.find(Identity(row));
        const bool has_document = found != documents.end();
        row.set("id_dl", has_document ? found->second.id : "");
        // Rows without a document get the number after the last one, so with 3 documents they sort
        // as 4, at the end. Within a document the record number keeps the former order.
        order.emplace_back(has_document ? found->second.number : documents.size() + 1, row.record());
    });
    std::ranges::sort(order);

    // The ordered rows are gathered aside, because the refill replaces the very records that
    // `order` points to.
    const auto ordered = movements.session().make_cursor(movements.schema().fields());
    db::Batch batch(*ordered);
    for (const auto& [document, record] : order) ordered->append_from(movements.fetch(record));
    batch.commit();
    movements.refill(*ordered);
}

}  // namespace

void pdata::_dossklad() {
    db::Session& session = runtime_.session();
    const auto close_all = [&] {
        for (const char* alias : {"skl_dokl", "skl_poh", "skl_pnc"}) session.close(alias);
    };
    const Finally close_after_failure(close_all);
    require_converted({"skl_poh", "skl_pnc"});
    runtime_.files.change_directory(text::trim(_dosconvadr));
    db::Cursor& movements = open_work_table("skl_poh");
    db::Cursor& purchases = open_work_table("skl_pnc");

    Documents documents = group_movements(movements);
    value_issues(documents, purchases);
    number_documents(documents);

    // The documents are written first: they fetch their last movements by record number, and
    // linking the movements rearranges those records.
    write_documents(create_work_table("skl_dokl", document_fields), documents, movements);
    link_movements(movements, documents);
    link_movements(purchases, documents);
    close_all();
}

}  // namespace virmo::companydata
