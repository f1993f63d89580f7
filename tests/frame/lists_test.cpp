#include "frame/company_list.h"
#include "frame/users.h"
#include "platform/db/variable_file.h"
#include "support/errors.h"
#include "support/installation/installation.h"
#include "support/process.h"

namespace virmo::frame {
namespace {

using namespace testing;
using test::lines_of;

class Lists : public Test {
protected:
    Array saved(const std::string& name) const {
        return std::get<Array>(db::load_variables(pc.files, "C:\\VIRMO\\" + name + ".mem").at(name));
    }

    test::Installation installation;
    test::AppWorkstation pc = installation.workstation();
    runtime::Runtime& runtime = pc.runtime;
};

using CompanyList = Lists;

TEST_F(CompanyList, KeepsEveryColumnOfTheRowsThatHaveAKey) {
    pc.files.change_directory("C:\\TEMP");
    db::Cursor& list = nacitajzoznam(runtime);
    list.append({{"adresar", "PRVA"}, {"nsql", 2}, {"sqlserver", "srv"}, {"sqltyp", 3}, {"leuro", true}});
    list.append({{"firma", "bez kľúča"}});
    list.append({{"adresar", "ZRUSENA"}});
    list.erase();
    list.append({{"adresar", "PRVA"}, {"firma", "Čokoláda"}, {"tat", true}});

    zapiszoznam(runtime);

    EXPECT_EQ(list.count(db::with_deleted() && db::where(&db::Row::deleted)), 2);
    EXPECT_EQ(saved("firmy").columns, 24U);
    EXPECT_EQ(saved("firmy").at(1, 1), Value("PRVA                "));
    const std::vector<std::string> kept = lines_of(list, "", db::without_deleted());
    EXPECT_THAT(lines_of(nacitajzoznam(runtime)), AllOf(SizeIs(2), Eq(kept)));
}

TEST_F(CompanyList, AnOlderFileFillsTheLeadingColumns) {
    Array older(1, 15);
    older.at(1, 1) = "STARA";
    older.at(1, 2) = "J";
    older.at(1, 15) = true;
    db::save_variables(pc.files, "firmy.mem", {{"firmy", older}});

    const db::Cursor& list = nacitajzoznam(runtime);

    EXPECT_THAT(lines_of(list, "adresar, druh, firma, poradie, nsql, sqlserver"),
                ElementsAre("STARA|J||0|0|"));
    EXPECT_TRUE(list.flag("autindex"));
}

TEST_F(CompanyList, TheFirstCompanyReplacesTheListAndAnEmptyListLoads) {
    nacitajzoznam(runtime).append({{"adresar", "INA"}});

    zapiszoznam(runtime, "FIRMA", "jana", "P", "Firma s.r.o.");

    EXPECT_FAILS(zapiszoznam(runtime), Errc::unknown_alias);
    db::Cursor& list = nacitajzoznam(runtime);
    EXPECT_THAT(lines_of(list, "adresar, uzivatelia, druh, firma"), ElementsAre("FIRMA|jana|P|Firma s.r.o."));

    list.erase();
    zapiszoznam(runtime);
    EXPECT_EQ(nacitajzoznam(runtime).count(), 0);
}

TEST_F(CompanyList, ADamagedFileLeavesNoEmptyListToBeSavedOverIt) {
    zapiszoznam(runtime, "FIRMA", "", "P", "");
    pc.files.write("firmy.mem", pc.files.read("firmy.mem").substr(0, 100));

    EXPECT_FAILS(nacitajzoznam(runtime), Errc::damaged_file);
    EXPECT_EQ(pc.session.find("firmy"), nullptr);
}

class Users : public Lists {
protected:
    void save(const std::vector<db::Values>& users, bool enciphered = false) {
        db::Cursor& login = nacitajuser(runtime, enciphered);
        for (const db::Values& user : users) login.append(user);
        zapisuser(runtime, enciphered);
    }
    std::vector<std::string> pictures() const { return lines_of(*pc.session.open_private("uzivimg.dbf")); }

    const db::Values jana{{"username", "jana"}, {"img_sign", Bytes{"\x01"}}, {"img_pict", Bytes{"\x02"}}};
};

TEST_F(Users, AreSavedWithTheirXmlCopyAndProfileDirectories) {
    save({{{"meno", "Ľubo & <syn>"},
           {"username", "lubo"},
           {"heslo", "tajne"},
           {"pristup", "US"},
           {"termsrv", true}},
          {{"meno", "bez mena"}}});

    EXPECT_EQ(pc.files.read("uzivatel.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n<users>\r\n\t<user>\r\n"
              "\t\t<name>Ľubo &amp; &lt;syn></name>\r\n\t\t<username>lubo</username>\r\n"
              "\t\t<initname>lu</initname>\r\n\t\t<access>US</access>\r\n\t\t<accessapl></accessapl>\r\n"
              "\t\t<termserv>0</termserv>\r\n\t\t<language>  </language>\r\n\t\t<e_mail></e_mail>\r\n"
              "\t\t<phone></phone>\r\n\t</user>\r\n</users>");
    EXPECT_EQ(test::python("import sys, xml.etree.ElementTree as x\n"
                           "print(ascii(x.parse(sys.argv[1]).findtext('user/name')))",
                           {installation / "uzivatel.xml"}),
              "'\\u013dubo & <syn>'\n");
    EXPECT_TRUE(pc.files.is_directory("PROFILY\\lubo"));
    EXPECT_EQ(saved("uzivatel").columns, 10U);
    EXPECT_THAT(lines_of(nacitajuser(runtime, false), "username, cuserinic, heslo"),
                ElementsAre("lubo|lu|tajne"));
}

TEST_F(Users, PasswordsAreEncipheredOnceAndFitTheirColumn) {
    save({{{"username", "a"}, {"heslo", "ľščťžýáíé 1234"}}, {{"username", "b"}, {"heslo", "x"}}}, true);
    const Array first = saved("uzivatel");
    zapisuser(runtime, true);

    EXPECT_EQ(saved("uzivatel"), first);
    EXPECT_THAT(lines_of(nacitajuser(runtime, false), "heslo"), Not(Contains("ľščťžýáíé 1234")));
    EXPECT_THAT(lines_of(nacitajuser(runtime, true), "heslo"), ElementsAre("ľščťžýáíé 1234", "x"));
    EXPECT_THAT(lines_of(nacitajuser(runtime, true, ""), "heslo"), ElementsAre("ľščťžýáíé 1234", "x"));
}

TEST_F(Users, AnApplicationListsThoseWithItsLetter) {
    save({{{"username", "nina"}, {"pristup", "NM"}}, {{"username", "ula"}, {"pristup", "UM"}}});
    pc.oapp.ctypapl = "M";

    EXPECT_THAT(lines_of(nacitajuser(runtime, false, "S"), "id_technik, pristup"),
                ElementsAre("ni|SM", "*ul|UM"));
    EXPECT_THAT(lines_of(nacitajuser(runtime, false, std::nullopt), "pristup"), ElementsAre("NM", "UM"));
}

TEST_F(Users, PicturesGoByInitialsAndLeaveWithTheLastOne) {
    save({jana, {{"username", "peter"}, {"img_pict", Bytes{"\x03"}}}});
    db::Cursor& login = nacitajuser(runtime, false);
    EXPECT_THAT(lines_of(login, "username, img_sign, img_pict"), ElementsAre("jana|01|02", "peter||03"));

    login.set({{"img_sign", Bytes()}, {"img_pict", Bytes()}});
    zapisuser(runtime, false);

    EXPECT_THAT(pictures(), ElementsAre("pe||03"));
}

TEST_F(Users, PicturesSurviveATableThatCannotBeOpened) {
    save({jana});
    test::AppWorkstation colleague = installation.workstation();
    colleague.session.open("uzivimg", db::Sharing::exclusive);

    save({{{"username", "peter"}}});
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(HasSubstr("uzivimg")));

    // The cursor was loaded without the pictures, which is no wish to be rid of them.
    colleague.session.close_tables();
    zapisuser(runtime, false);

    EXPECT_THAT(pictures(), ElementsAre("ja|01|02"));
    EXPECT_EQ(saved("uzivatel").rows(), 2U);
}

TEST_F(Users, NoLogInNameMakesADirectoryOutsideTheProfiles) {
    save({{{"username", "..\\von"}}, {{"username", "a/../../b"}}, {{"username", "jana"}}});

    EXPECT_THAT(pc.files.list_directories("C:\\VIRMO"),
                ElementsAre(Field(&host::DirectoryEntry::name, "PROFILY")));
    EXPECT_THAT(pc.files.list_directories("PROFILY"),
                ElementsAre(Field(&host::DirectoryEntry::name, "jana")));
}

TEST_F(Users, AnEmptyCursorSavesNothingButDeletedUsersGo) {
    save({});
    EXPECT_THAT(test::read_tree(installation / ""), IsEmpty());

    zapisuser(runtime, false, "sef", "Vedúci", "US");
    nacitajuser(runtime, false).erase();
    zapisuser(runtime, false);

    EXPECT_EQ(nacitajuser(runtime, false).count(), 0);
    EXPECT_THAT(pc.files.read("uzivatel.xml"), EndsWith("<users>\r\n</users>"));
}

}  // namespace
}  // namespace virmo::frame
