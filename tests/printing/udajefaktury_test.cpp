/*
 * Checks the currency texts of a printed document and the copy of its data that reports read under
 * the name fa. The tests call settle before they construct a document, so that it is built under
 * the currency, region and euro switch of the case. One test walks a table of such cases; the
 * other publishes, changes the copy through the runtime and takes it back.
 */
#include "printing/udajefaktury.h"

#include <gmock/gmock.h>

#include "support/workstation.h"

namespace virmo::printing {
namespace {

struct PrintedDocument : testing::Test {
    void settle(const char* currency, const char* region, const char* euro_switch = "") {
        runtime.variables.set("e_mena", currency);
        runtime.variables.set("e_region", region);
        runtime.variables.set("u_symeur", euro_switch);
    }

    // The workstation is built over the drives and the reference below points into it, so the
    // three members must stay in this order.
    test::Drives drives;
    test::Workstation pc{drives};
    runtime::Runtime& runtime = pc.runtime;
};

TEST_F(PrintedDocument, CurrencyTextsFollowTheHomeCurrencyAndTheSwitches) {
    // A null `assigned` leaves mena as the constructor set it, while "" is a real assignment: with
    // EUR, SK and no switch the first prints "EUR SKK" and the second "€ Sk".
    const struct {
        const char *home, *region, *euro_switch, *assigned, *texts;
    } cases[] = {
        {"EUR", "SK", "", nullptr, "EUR SKK home"},  {"EUR", "SK", "T", "EUR", "EUR Sk home"},
        {"EUR", "SK", "", "eur", "€ Sk home"},       {"EUR", "SK", "", "", "€ Sk home"},
        {"EUR", "SK", "", "USD", "USD SKK foreign"}, {"EUR", "SK", "G", "USD", "$ SKK foreign"},
        {"SKK", "SK", "T", "SKK", "SKK EUR home"},   {"SKK", "SK", "G", "EUR", "€ € foreign"},
        {"CZK", "CZ", "", nullptr, "Kč EUR home"},   {"CZK", "CZ", "", "CZK", "CZK EUR home"},
    };
    for (const auto& [home, region, euro_switch, assigned, texts] : cases) {
        settle(home, region, euro_switch);
        udajefaktury document(runtime);
        if (assigned != nullptr) document.set({{"mena", assigned}});
        EXPECT_EQ(fmt::format("{} {} {}", document["menatl"].text(), document["menakk"].text(),
                              document["ldevizy"].flag() ? "foreign" : "home"),
                  texts);
    }
}

TEST_F(PrintedDocument, ReportsReadThePublishedCopyAndTheFormTakesItBack) {
    settle("HUF", "HU");
    Object form, stock;
    stock.add_property("hlcicenasdanou", true);
    form.expose_member("skl", stock);
    udajefaktury first(runtime), document(runtime, &form);
    document.set({{"faktura", 42}, {"mena", "USD"}, {"menatl", "dolárov"}});

    first.prevoddopublic();
    document.prevoddopublic();
    // The test never sets formauhrady, so "csekk" is what the document itself supplies under the
    // Hungarian settings.
    EXPECT_EQ(pc.session.evaluate("STR(fa.faktura, 2) + fa.menatl + fa.formauhrady"),
              Value("42dolárovcsekk"));
    EXPECT_EQ(pc.session.evaluate("fa.lpoccsdph AND fa.ldevizy"), Value(true));

    runtime.execute("fa.nfakopia = 2");
    // The write went to the published copy alone; the document changes only when it takes the copy
    // back.
    EXPECT_EQ(document["nfakopia"], Value(0));
    document.prevodzpublic();
    // A repeated call must be harmless: the 2 taken back by then has to survive it.
    document.prevodzpublic();
    EXPECT_EQ(document["nfakopia"], Value(2));
    EXPECT_FALSE(runtime.variables.exists("fa"));
}

}  // namespace
}  // namespace virmo::printing
