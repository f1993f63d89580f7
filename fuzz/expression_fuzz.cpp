/*
 * Evaluates arbitrary text as an expression over four variables of different types, then checks
 * that the resulting value can be written as a literal and parsed back to an equal one. A failed
 * evaluation ends only its own attempt, so the literal check runs for every input that gets that
 * far.
 */
#include "platform/expr/expression.h"
#include "platform/expr/literal.h"
#include "seeds.h"
#include "support/doubles.h"

using namespace virmo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::plant({
        "ucet = '321' .AND. (datum >= {^2024-01-01} OR NOT suma BETWEEN -1.5 AND 2E3)",
        "TRANSFORM(suma / 3 ^ 2 % 7, '@Z( 999,999.99') + PADL(ALLTRIM(ucet), 8, '0') + DTOC(datum + 30)",
        "IIF(TYPE('m.a[1]') = [L], STRTRAN(ucet, '1', SPACE(2)), EVALUATE('SUBSTR(ucet, 2, 3)'))",
        "ucet LIKE '3_1%' AND ROUND(suma, -1) IN (1, .NULL.) AND GOMONTH(datum, 2) < DATETIME(2024, 1, 2) - "
        "5",
        "STUFF(CHRTRAN(STR(suma, 9, 2), '.', ','), RAT('1', ucet), 1, TTOC(CTOT('1.2.24 3:04'), 1))",
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const test::ManualClock clock;
    expr::Environment environment(clock);
    environment.variables.set("ucet", "321ž01  ");
    environment.variables.set("suma", -1234.56_d);
    environment.variables.set("datum", Date(2024, 2, 29));
    environment.variables.set_array("a", Array(2, 2));

    // The raw input is the value until an evaluation succeeds, so a faulty expression still sends
    // its bytes through the literal check.
    Value value = fuzz::input(data, size);
    attempt([&] { value = expr::evaluate(fuzz::input(data, size), environment); });
    if (expr::parse_literal(expr::literal(value)) != value) std::abort();
    return 0;
}
