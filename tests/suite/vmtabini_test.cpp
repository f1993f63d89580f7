#include "suite/vmtabini.h"

#include <gmock/gmock.h>

#include "suite/definition.h"
#include "support/workstation.h"

namespace virmo::suite {
namespace {

using namespace testing;
using test::lines_of;

class Vmtabini : public Test {
protected:
    Vmtabini() {
        station.runtime.variables.set("e_cesta", "C:\\VIRMO");
        station.files.make_directory("C:\\VIRMO\\DBVMTABINI");
        station.files.make_directory("C:\\VIRMO\\FIRMA");
        station.files.change_directory("FIRMA");
    }

    test::Drives drives;
    test::Workstation station{drives};
};

TEST_F(Vmtabini, ServesEveryTemplateWithoutWritingAFile) {
    for (const Definition& table : definitions()) {
        if (!table.database.empty()) continue;
        const db::Cursor* cursor = vmtabini(station.runtime, table.name);
        ASSERT_NE(cursor, nullptr) << table.name;
        EXPECT_EQ(station.session.current_alias(), table.name);
        EXPECT_EQ(cursor->record(), cursor->record_count() > 0 ? 1 : 0);
    }
    EXPECT_THAT(station.files.list_files("."), IsEmpty());
    EXPECT_THAT(
        lines_of(station.session["datazal"], "alias, export, nadralias, nkluc, kluc, primkey, trieda, druct"),
        IsSupersetOf({"PDENNIK|.T.|DOKLADY|pdoklad|pdoklad|primkey|U|P", "O_DOKL|.T.|||id_obj|id_obj|SO|",
                      "M_RODIN|.F.|||||M|"}));
}

TEST_F(Vmtabini, VatPeriodsFollowOneAnotherWithoutAGap) {
    Date last;
    for (const db::Row& row : vmtabini(station.runtime, "dphsadzby")->rows(db::where("region", "SK"))) {
        EXPECT_TRUE(last.is_empty() || row.date("od") == last.plus_days(1)) << row.values();
        EXPECT_EQ(row.date("od").year(), row.integer("rok"));
        last = row.date("do");
    }
    EXPECT_EQ(last.year(), 9999);
}

TEST_F(Vmtabini, TheInstallationsOwnTableWins) {
    station.session.create_table("..\\DBVMTABINI\\BANKY.DBF", db::parse_fields("kod C(4)"))
        ->append({{"kod", "9999"}});
    register_vmtabini(station.runtime);

    EXPECT_EQ(station.runtime.run_program("VMTABINI", {"banky", "ours"}), Value(true));

    EXPECT_THAT(lines_of(station.session["ours"]), ElementsAre("9999"));
}

TEST_F(Vmtabini, LeavesTheAliasUnusedForAnUnknownOrDamagedTable) {
    station.files.write("..\\DBVMTABINI\\DATAZAL.DBF", "not a table");
    std::vector<std::string> reported;
    station.runtime.error_handler = [&](const Error& error) { reported.emplace_back(error.what()); };

    for (const char* name : {"nothing", "..\\DBVMTABINI\\datazal", "", "datazal"}) {
        EXPECT_EQ(vmtabini(station.runtime, name), nullptr) << name;
    }

    EXPECT_THAT(station.session.aliases(), IsEmpty());
    EXPECT_THAT(reported, SizeIs(1));
}

}  // namespace
}  // namespace virmo::suite
