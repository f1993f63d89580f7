#include "frame/helpers.h"

#include <gmock/gmock.h>

#include "support/installation/installation.h"

namespace virmo::frame {
namespace {

using namespace testing;

class Helpers : public Test {
protected:
    std::string rates() const {
        std::vector<std::string> all;
        for (const char* name : {"dph1", "dph2", "dph3", "dph1a", "dph1s"}) {
            all.push_back(std::to_string(pc.variables.integer(name)));
        }
        return text::join(all, " ");
    }

    test::Installation installation;
    test::AppWorkstation pc = installation.workstation();
};

TEST_F(Helpers, GiveTheseResultsByName) {
    const std::pair<const char*, Value> cases[] = {
        {"emptydat({^1900-01-01 10:30:00})", true},
        {"emptydat({^1900-01-02})", false},
        {"emptydat(.NULL.)", true},
        {"addtostring('A', .F.)", "A"},
        {"addtostring('B', 'A')", "A,B"},
        {"addtostring('B', 'A', 'CRLF')", "A\r\nB"},
        {"e_strconvutf8(' Č &amp; <b> ', .T.)", "Č &amp;amp; &lt;b>"},
        {"e_strconvutf8(' Čaj ')", "Caj"},
        {"u_convdestostr(0, 1)", ""},
        {"aretaz('a;b;', 'kusy', ';')", 3},
        {"kusy(2, 1)", "b"},
        {"WritePrivStr('Tlač', 'tlaciaren', 'HP 1', 'e_tlac.ini')", true},
        {"GetPrivStr('TLAČ', 'Tlaciaren', 'žiadna', 'e_tlac.ini')", "HP 1"},
        {"GetPrivStr('Tlač', 'papier', 'A4', 'e_tlac.ini')", "A4"},
        {"GetPrivStr('Tlač', 'papier', 'A4', 'chyba.ini')", "A4"},
    };
    for (const auto& [call, result] : cases) EXPECT_EQ(pc.session.evaluate(call), result) << call;
}

TEST(AmountParts, AlwaysAddUpToTheRoundedAmount) {
    const std::pair<Decimal, const char*> cases[] = {
        {12.34_d, "12|34"}, {-12.04_d, "-12|04"}, {-0.5_d, "-0|50"}, {0.5_d, "0|50"},
        {12, "12|00"},      {0, "|00"},           {1.995_d, "2|00"}, {-0.001_d, "|00"},
    };
    for (const auto& [amount, parts] : cases)
        EXPECT_EQ(u_convinttostr(amount) + "|" + u_convdestostr(amount), parts);
}

TEST_F(Helpers, AnAccountGivesItsIbanAndABankCodeItsBic) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"1234/9999", "", "SK24 9999 0000 0000 0000 1234"},
        {" 19-123457/9999", "", "SK26 9999 0000 1900 0012 3457"},
        {"19-123457", "9999", "SK26 9999 0000 1900 0012 3457"},
        {"19-8742637541/0900", "1200", "SK31 1200 0000 1987 4263 7541"},
        {"1234", "9999", "SK24 9999 0000 0000 0000 1234"},
        {"12345678901/9999", "", ""},
        {"123457", "", ""},
        {"12x457/9999", "", ""},
        {"0900", "", "GIBASKBX   "},
        {"9999", "", ""},
    };
    for (const auto& [account, bank, result] : cases) {
        EXPECT_EQ(e_convucettoiban(pc.runtime, account, bank), result) << account;
    }
    EXPECT_EQ(pc.session.current(), nullptr);
}

TEST_F(Helpers, VatRatesFollowTheDateOrTheYear) {
    pc.variables.set("e_rok", 2008);
    const std::tuple<Value, const char*, const char*> steps[] = {
        {Value(), "", "10 19 5 99 99"}, {DateTime(Date(2024, 12, 31), 23), "", "10 20 5 5 99"},
        {Date(), "", "19 23 5 5 99"},   {2005, "XX", "19 23 5 5 99"},
        {2005, "", "19 19 5 5 99"},
    };
    for (const auto& [when, region, expected] : steps) {
        e_dphset(pc.runtime, when, region);
        EXPECT_EQ(rates(), expected) << when;
    }

    pc.variables.set("ldph", false);
    e_dphset(pc.runtime, 2025);
    EXPECT_EQ(rates(), "0 0 5 5 99");
}

TEST_F(Helpers, TheMessageBoxIsTranslatedOutsideSlovak) {
    pc.runtime.define_program("lncap", [](Arguments texts) { return text::upper(texts[0].text()); });
    pc.dialogs.answers = {host::Button::timed_out};

    EXPECT_EQ(pc.session.evaluate("vmmessagebox('text', 36, 'titul', 500)"), Value(-1));
    pc.variables.set("e_jazyk", "SK");
    vmmessagebox(pc.runtime, "text", host::box::error, "titul");

    EXPECT_THAT(pc.dialogs.messages, ElementsAre(host::Message{"TEXT", 36, "TITUL", host::Milliseconds(500)},
                                                 host::Message{"text", 16, "titul"}));
}

}  // namespace
}  // namespace virmo::frame
