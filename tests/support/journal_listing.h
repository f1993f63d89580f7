#pragma once

#include "platform/db/session.h"
#include "platform/report/source.h"
#include "support/scratch.h"

// The sample listing of the journal with all that it needs. Needs `virmo::report`.
namespace virmo::test {

inline report::Definition journal_listing() {
    return report::parse_source(read_file(source_file("examples/reports/dennik.report")));
}

/// Accounts 311001, 311002, ... with that many lines each. Line n debits n.25 when n is odd, else credits 1.
inline db::Cursor& fill_journal(db::Session& session, int accounts, int lines) {
    expr::Variables& variables = session.environment().variables;
    variables.set("f_nazov", "Ľubovnianska píla, s. r. o.");
    variables.set_object("rvar", std::make_shared<Object>());
    variables.object("rvar")->add_property("nadpis", "Účtovný denník");

    db::Cursor& journal = session.create_cursor(
        "dennik",
        db::parse_fields("ucet C(6), datum D, doklad C(10), nazov C(40), ma_dat N(14,2), dal N(14,2)"));
    for (int account = 1; account <= accounts; ++account) {
        for (int line = 1; line <= lines; ++line) {
            journal.append(
                {{"ucet", std::to_string(311'000 + account)},
                 {"datum", Date(2025, 1, 1).plus_days(line)},
                 {"doklad", fmt::format("VF{:06}", line)},
                 {"nazov", line % 2 == 1 ? "Predaj smrekového reziva" : "Čiastočná úhrada faktúry"},
                 {"ma_dat", line % 2 == 1 ? line + 0.25_d : 0},
                 {"dal", line % 2 == 1 ? 0 : 1}});
        }
    }
    return journal;
}

}  // namespace virmo::test
