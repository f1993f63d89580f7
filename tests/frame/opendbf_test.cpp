/*
 * Opens tables through opendbf and require_dbf, both as expression calls and directly from C++.
 * The tests follow what an opening does to a table that is already open: its buffering, locks,
 * waiting rows and exclusive use, and also the selected work area and the current database. The
 * first function reports failure by a false or null result, the second by an error.
 */
#include "frame/opendbf.h"

#include "support/errors.h"
#include "support/installation/installation.h"

namespace virmo::frame {
namespace {

using namespace testing;
using db::Buffering;

class Opener : public Test {
protected:
    // Ends with _work selected, so that a test can tell whether an opening changed the work area.
    Opener() {
        session.create_table("kniha.dbf", db::parse_fields("text C(10)"))->append({{"text", "prvý"}});
        session.create_cursor("_work", db::parse_fields("a L"));
        session.select("_work");
    }

    test::Installation installation;
    test::AppWorkstation pc = installation.workstation();
    db::Session& session = pc.session;
};

TEST_F(Opener, TheModeSetsTheBufferingAndTheWorkArea) {
    // The table stays open from one case to the next, so the mode also has to change the buffering
    // of an open cursor. Mode 0 keeps the work area where it was, and a text in place of the mode
    // acts like no mode at all.
    const std::tuple<const char*, Buffering, const char*> cases[] = {
        {"opendbf('kniha')", Buffering::optimistic_row, "kniha"},
        {"opendbf(' KNIHA ', 5)", Buffering::optimistic_table, "kniha"},
        {"opendbf('kniha', 0)", Buffering::optimistic_row, "_work"},
        {"opendbf('kniha', 1)", Buffering::none, "kniha"},
        {"opendbf('kniha', 'select 1')", Buffering::optimistic_row, "kniha"},
    };
    for (const auto& [call, buffering, current] : cases) {
        session.select("_work");
        EXPECT_EQ(session.evaluate(call), Value(true)) << call;
        EXPECT_EQ(session["kniha"].buffering(), buffering) << call;
        EXPECT_EQ(session.current_alias(), current) << call;
    }

    // Unlike the expression call without a mode, the direct call does not select what it opens,
    // and the cursor _work remains unbuffered.
    EXPECT_EQ(opendbf(pc.runtime, "_work")->buffering(), Buffering::none);
    EXPECT_EQ(session.current_alias(), "kniha");
}

TEST_F(Opener, FailsQuietlyUnlessTheTableIsRequired) {
    for (const char* call : {"opendbf('')", "opendbf(5)", "opendbf('chyba')", "opendbf('chyba', -1)"}) {
        EXPECT_EQ(session.evaluate(call), Value(false)) << call;
    }
    EXPECT_THAT(pc.dialogs.messages, IsEmpty());
    EXPECT_FAILS(require_dbf(pc.runtime, "chyba"), Errc::file_not_found);
}

TEST_F(Opener, ReopensForExclusiveUseAndToDropATableLock) {
    ASSERT_TRUE(opendbf(pc.runtime, "kniha")->lock_table());
    // Asking for the table again gives up the lock taken on the line before.
    EXPECT_FALSE(opendbf(pc.runtime, "kniha")->holds_table_lock());
    {
        test::AppWorkstation colleague = installation.workstation();
        colleague.open("kniha");
        // The colleague's shared opening rules out exclusive use. The failed attempt also leaves
        // the table closed here, not open in its former shared mode.
        EXPECT_EQ(opendbf(pc.runtime, "kniha", {.exclusive = true}), nullptr);
        EXPECT_EQ(session.find("kniha"), nullptr);
    }
    // Opened shared first, so that the next call has to switch an open table to exclusive use.
    opendbf(pc.runtime, "kniha");
    EXPECT_TRUE(opendbf(pc.runtime, "kniha", {.exclusive = true})->is_exclusive());
}

TEST_F(Opener, RowsWaitingInATableBufferSurviveAnotherOpening) {
    opendbf(pc.runtime, "kniha", {.buffering = Buffering::optimistic_table})->append({{"text", "druhý"}});

    EXPECT_NE(opendbf(pc.runtime, "kniha"), nullptr);
    // Exclusive use is refused while the appended row waits uncommitted; the row would otherwise
    // be at risk. A plain opening just returns the cursor.
    EXPECT_EQ(opendbf(pc.runtime, "kniha", {.exclusive = true}), nullptr);

    EXPECT_THAT(test::lines_of(session["kniha"]), ElementsAre("prvý", "druhý"));
}

TEST_F(Opener, ACopyOfATemplateIsPrivate) {
    pc.files.make_directory("DBVMTABINI");
    session.open_private("kniha")->copy_to("DBVMTABINI\\datazal");

    db::Cursor& copy = require_dbf(pc.runtime, "datazal", {.from_template = true});
    // Even a committed row stays in the copy: another opening of datazal still shows one row.
    copy.append({{"text", "druhý"}});
    copy.commit();

    EXPECT_THAT(test::lines_of(copy), ElementsAre("prvý", "druhý"));
    EXPECT_THAT(test::lines_of(*session.open_private("datazal")), ElementsAre("prvý"));
    EXPECT_EQ(session.current_alias(), "_work");
}

TEST_F(Opener, MakesTheDatabaseCurrentOnlyToOpenATable) {
    installation.add_company();
    pc.enter();

    require_dbf(pc.runtime, "doklady", {.database = " ucty"});
    require_dbf(pc.runtime, "sklady", {.database = "sklad"});
    // The first request has already opened doklady, so this one leaves SKLAD current. The request
    // for partner has to open a table and switches to UCTY.
    require_dbf(pc.runtime, "doklady", {.database = "ucty"});
    EXPECT_EQ(session.current_container()->name(), "SKLAD");

    require_dbf(pc.runtime, "partner", {.database = "ucty"});
    EXPECT_EQ(session.current_container()->name(), "UCTY");
}

}  // namespace
}  // namespace virmo::frame
