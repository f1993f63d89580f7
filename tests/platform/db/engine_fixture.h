#pragma once

#include "platform/db/transaction.h"
#include "support/errors.h"
#include "support/workstation.h"

namespace virmo::db {

using test::lines_of;
using testing::ElementsAre;
using testing::IsEmpty;

/// Two workstations on one directory.
class Engine : public testing::Test {
protected:
    /// A free table of accounts, open shared under its name.
    Cursor& accounts() {
        auto table = session.create_table("ucty", parse_fields("ucet C(6), suma N(10,2), text M"));
        table->add_tag({"ucet", "ucet", TagKind::candidate});
        table->add_tag({"suma", "suma"});
        for (const auto& [account, amount] : {std::pair{"321", 20}, {"211", 30}, {"311", 10}}) {
            table->append({{"ucet", account}, {"suma", amount}});
        }
        table.reset();
        return session.open("ucty");
    }

    /// The container UCTY with the documents A and B, and two journal rows of A.
    void make_books(const std::string& rules = "") {
        Container& books = session.create_container("UCTY");
        const auto documents =
            session.create_table("doklady", parse_fields("pdoklad C(4), poznamka M"), books);
        const auto journal =
            session.create_table("dennik", parse_fields("pdoklad C(4), suma N(10,2)"), books);
        documents->add_tag({"pdoklad", "pdoklad", TagKind::primary});
        journal->add_tag({"pdoklad", "pdoklad"});
        documents->append({{"pdoklad", "A"}, {"poznamka", "prvý"}});
        documents->append({{"pdoklad", "B"}});
        journal->append({{"pdoklad", "A"}, {"suma", 1}});
        journal->append({{"pdoklad", "A"}, {"suma", 2}});
        books.add_relation({"dennik", "pdoklad", "doklady", "pdoklad", rules});
    }

    test::Drives drives;
    test::Workstation here{drives};
    test::Workstation elsewhere{drives};
    Session& session = here.session;
    Session& colleague = elsewhere.session;
};

/// The rows of a table in record order, and then the record numbers in the order of each tag.
inline std::vector<std::string> state_of(Session& session, std::string_view name) {
    const auto table = session.open_private(name);
    std::vector<std::string> state = lines_of(*table);
    for (const Tag& tag : table->tags()) {
        table->set_order(tag.name);
        state.push_back(tag.name + testing::PrintToString(table->numbers()));
    }
    return state;
}

}  // namespace virmo::db
