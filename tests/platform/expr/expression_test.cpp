/*
 * Runs expressions written as text through parsing, binding and evaluation, and compares the
 * values or the errors. The fixture holds one environment of variables, routines, formats and a
 * clock that stands still until it is set, and tests change it before they evaluate. Most cases
 * pack several functions into one sum or joined text, so that each part shows in its own digits or
 * letters.
 */
#include "platform/expr/expression.h"

#include "platform/expr/literal.h"
#include "support/doubles.h"
#include "support/errors.h"

namespace virmo::expr {
namespace {

struct Case {
    std::string text;
    Value expected;
};

class Expression : public testing::Test {
protected:
    Value value(std::string_view text) { return evaluate(text, environment); }

    // Binds and evaluates in separate steps, so a failure tells which one threw. For logical and
    // null results it also checks holds(), which must be true for true alone: null does not hold.
    void expect(const std::vector<Case>& cases) {
        for (const auto& [text, expected] : cases) {
            SCOPED_TRACE(text);
            TermPtr term;
            ASSERT_NO_THROW(term = expr::bind(parse(text), environment));
            EXPECT_NO_THROW(EXPECT_EQ(term->value(), expected));
            if (expected.is_logical() || expected.is_null()) {
                EXPECT_EQ(term->holds(), expected == Value(true));
            }
        }
    }

    // The order matters: members are built as declared, environment takes the clock, and variables
    // refers into environment.
    test::ManualClock clock;
    Environment environment{clock};
    Variables& variables = environment.variables;
    const Value null;
};

TEST_F(Expression, ArithmeticIsExactAndFollowsPrecedence) {
    // Remainders take the sign of the divisor: -7 % 3 is 2 and MOD(7.5, -2) is -0.5. ROUND goes
    // away from zero at a half, also left of the point: 2.68 + -1300 gives -1297.32.
    expect({
        {"0.1 + 0.2", 0.3_d},
        {"2 + 3 * 4 - 10 / 4", 11.5_d},
        {"10 - 3 - 2", 5},
        {"-(2 + 3) * -2", 10},
        {"2 ^ 10 + 2 ** -2", 1024.25_d},
        {"1.05 ^ 3", 1.157625_d},
        {"SQRT(6.25)", 2.5_d},
        {"2 / 3", 0.6666666666666667_d},
        {"ROUND(99999999999.99 / 3 * (1 / 7) / (2 / 3), 2)", 7142857142.86_d},
        {"-7 % 3", 2},
        {"MOD(7.5, -2)", -0.5_d},
        {"1.5E3 + .5", 1500.5_d},
        {"ROUND(2.675, 2) + ROUND(-1250, -2)", -1297.32_d},
        {"INT(-2.7) * 100 + CEILING(2.1) * 10 + FLOOR(-0.1)", -171},
        {"MAX(1, ABS(-7), 3) - MIN(4, 2)", 5},
    });
}

TEST_F(Expression, TextsCompareByPrefixAndByTheCollation) {
    // With = the left text has to begin with the right one, so the order of the sides matters; > ,
    // BETWEEN and IN follow the same rule. With == only trailing blanks are ignored. The collation
    // puts ch after h, and č between c and d.
    expect({
        {"'321001' = '321'", true},
        {"'321' = '321001'", false},
        {"'abc' = ''", true},
        {"'321001' == '321'", false},
        {"'321  ' == [321]", true},
        {"'321001' <> \"321\" OR '1' # '1' OR '1' != '1'", false},
        {"'321001' > '321'", false},
        {"BETWEEN('321001', '311', '321')", true},
        {"'chata' > 'hrad' .AND. 'čaj' < 'dom'", true},
        {"'bc' $ 'abcd' AND NOT '' $ 'abcd'", true},
        {"'321001' IN ('1', '32') AND 5 NOT IN (1, 2)", true},
        {"'Žilina   ' LIKE '_il%a' AND 'abcabd' LIKE '%ab_' AND 'abc' NOT LIKE 'ab'", true},
        {"LIKE('*.d?f', 'a.b.dbf')", true},
        {"1=1.AND.2>1.and..not..f..AND.!1=2", true},
    });
}

TEST_F(Expression, NullIsUnknown) {
    variables.set("x", null);
    // A null gives way where the other side settles the answer: 5 BETWEEN x AND 4 is false because
    // 5 exceeds 4, while an upper bound of 9 leaves it unknown. IIF takes its last branch for
    // null, hence 2 + 3 + 20.
    expect({
        {"x + 1", null},
        {"x = x", null},
        {"NOT x = 1", null},
        {"UPPER(x)", null},
        {"x AND .T.", null},
        {"x AND .F.", false},
        {"x OR .T.", true},
        {"x OR .F.", null},
        {"NOT (x AND .F.)", true},
        {"5 BETWEEN x AND 9", null},
        {"5 BETWEEN x AND 4", false},
        {"1 IN (x, 1)", true},
        {"2 NOT IN (x, 1)", null},
        {"x IS NULL AND 1 IS NOT .NULL. AND ISNULL(NULL)", true},
        {"EMPTY(x)", false},
        {"NVL(x, 2) + EVL(0, 3) + IIF(x, 10, 20)", 25},
        {"ICASE(.F., 1, x, 2)", null},
    });
}

TEST_F(Expression, TextFunctionsCountCharacters) {
    // Positions count letters, not bytes. In the sum, LEN gives 4, AT finds the second a at 4, RAT
    // the second from the right at 2, and an empty text is found at 0: 4420. A number too wide for
    // STR turns into asterisks.
    expect({
        {"ALLT(' a ') + LTRIM(' b ') + TRIM(' c ')", "ab  c"},
        {"'a  ' - 'b'", "ab  "},
        {"UPPE('žľč') + LOWER('ÔÄ') + PROPER('ján MALÝ')", "ŽĽČôäJán Malý"},
        {"LEFT('žltý', 2) + RIGHT('žltý', 1) + SUBS('žltý', 2, 2) + SUBSTR('ab', 0) + LEFT('a', -1)",
         "žlýlt"},
        {"LEN('žltý') * 1000 + AT('a', 'žaba', 2) * 100 + RAT('a', 'žaba', 2) * 10 + AT('', 'a')", 4420},
        {"OCCURS('a', 'žaba') + ATC('Ž', 'už')", 4},
        {"PADL(7, 3, '0') + PADR('žltý', 2) + PADC('x', 4, 'č')", "007žlčxčč"},
        {"SPACE(2) + REPLICATE('ab', 2) + SPACE(-1)", "  abab"},
        {"STRTRAN('a-b-c-d', '-', '+', 2, 1) + STRTRAN('aXa', 'a')", "a-b+c-dX"},
        {"CHRTRAN('čaša', 'čša', 'cs') + STUFF('žltý', 2, 2, '-')", "csž-ý"},
        {"CHR(232) + STR(ASC('š'), 4)", "č 154"},
        {"STR(12.345, 6, 2) + STR(1234, 3) + STR(5)", " 12.35***         5"},
        {"VAL(' -12.5 Sk') + VAL('x')", -12.5_d},
        {"MLINE('a' + CHR(13) + CHR(10) + 'b', 2)", "b"},
        {"ISDIGIT('1a') AND ISALPHA('č1') AND NOT ISDIGIT('')", true},
    });
}

TEST_F(Expression, DatesAndTimes) {
    // Adding 1 to a date moves it a day, but to a time just a second. GOMONTH stops at the end of
    // a shorter month. An impossible date given to CTOD becomes an empty one. DOW counts Wednesday
    // as 4 from Sunday and as 3 from Monday, which gives 43.
    expect({
        {"{^2024-02-28} + 2", Date(2024, 3, 1)},
        {"{^2024-03-01} - {28.2.2024}", 2},
        {"{^2024-12-31 23:59:59} + 1", DateTime(Date(2025, 1, 1))},
        {"GOMONTH({^2024-01-31}, 1)", Date(2024, 2, 29)},
        {"DATE()", Date(2025, 3, 12)},
        {"TIME()", "10:30:00"},
        {"DOW(DATE()) * 10 + DOW(DATE(), 2)", 43},
        {"CTOD('31.12.24') = DATE(2024, 12, 31)", true},
        {"CTOD('31.2.2024')", Date()},
        {"DTOC(DATE()) + DTOS({^2024-01-02}) + DTOS({})", "12.03.2520240102        "},
        {"TTOC(DATETIME(2024, 1, 2, 3, 4, 5), 1)", "20240102030405"},
        {"TTOD(CTOT('1.2.2024 10:00')) < DTOT({^2024-02-01}) + 1", true},
        {"YEAR(DATE()) + MONTH(DATE()) + DAY(DATE()) + HOUR(DATETIME()) + MINUTE(DATETIME())", 2080},
        {"EMPTY({  .  .  }) AND EMPTY({} + 1)", true},
    });
}

TEST_F(Expression, Pictures) {
    // The picture itself is still written with a point for decimals and commas for groups; only
    // the result uses the comma and blanks. A number too long gives up decimals first, 1234.56
    // becoming 1234,6 in six places, and turns to asterisks when even its whole part and sign do
    // not fit.
    environment.formats.point = ',';
    expect({
        {"TRANSFORM(1234567.895, '99,999,999.99')", " 1 234 567,90"},
        {"TRANSFORM(-123.4, '999 999.99')", "   -123,40"},
        {"TRANSFORM(-0.001, '99.99')", " 0,00"},
        {"TRANSFORM(0.5, '.99')", ",50"},
        {"TRANSFORM(1234.56, '999.99') + TRANSFORM(123456, '999.99')", "1234,6123456"},
        {"TRANSFORM(-999, '999')", "***"},
        {"TRANSFORM(0, '@Z 99.9') + TRANSFORM(-7, '@L 9999')", "    -007"},
        {"TRANSFORM(-5, '@( 999') + TRANSFORM(5, '@B 999') + TRANSFORM(12, '**,***')", " (5)5  ****12"},
        {"TRANSFORM(5, '@$ 9.99') + TRANSFORM(20, '999 %')", "5,00 Sk 20 %"},
        {"TRANSFORM('81101', '@R 999 99') + TRANSFORM('čaj', '!XXX') + TRAN(' ž ', '@!T')", "811 01Čaj Ž"},
        {"TRANSFORM(2 / 3) + TRANSFORM(.T.) + TRANSFORM(.F., 'Y') + TRANSFORM(1.50)", "0,67.T.N1,50"},
    });
}

TEST_F(Expression, ReachesVariablesArraysObjectsAndRoutines) {
    Object application;
    Object settings;
    settings.add_property("rok", 2024);
    application.expose_member("t", settings);
    application.expose_method("twice", [](Arguments arguments) { return arguments[0].number() * 2; });
    variables.set_object("oApp", application);
    variables.set("Suma", 5);
    Array table(2, 2);
    table.at(2, 1) = "x";
    variables.set_array("a", table);
    environment.routines["subs"] = [](Arguments) { return "own"; };

    // Element a(3) is a[2, 1] counted row by row in two columns. The routine subs comes before the
    // built-in short form of SUBSTR. The unknown nic and the 1 / 0 do no harm, because the left
    // side of AND and the condition of IIF keep them from being evaluated.
    expect({
        {"SUMA + m.suma + M->suma", 15},
        {"a[2, 1] + a(3) + [y]", "xxy"},
        {"oapp.twice(m.oApp.t.rok)", 4048},
        {"subs()", "own"},
        {"TYPE('suma') + TYPE('nic') + TYPE('oapp.t') + TYPE('1 +') + VARTYPE(nic) + VARTYPE({})", "NUOUUD"},
        {"TYPE('nic') = 'N' .AND. nic > 0", false},
        {"IIF(suma = 5, EVALUATE('suma + 1'), 1 / 0)", 6},
    });
}

TEST_F(Expression, BoundOnceItFollowsRowsVariablesAndTheClock) {
    struct Row : Scope {
        // Called to bind a name; null leaves it to others. The returned term reads suma anew at
        // each evaluation, so the row must outlive it.
        TermPtr resolve(const Syntax& piece) override {
            return piece.same_as(parse("doklady.suma")) ? make_term([this] { return suma; }) : nullptr;
        }
        Value suma = 1;
    } row;
    variables.set("n", 10);
    const TermPtr term =
        expr::bind(parse("Doklady->SUMA + EVAL('doklady.suma') + n + DAY(DATE())"), environment, &row);
    // The sum is 1 + 1 + 10 + 12, and after the changes 2 + 2 + 100 + 20, from the same bound
    // term.
    EXPECT_EQ(term->value(), Value(24));

    row.suma = 2;
    variables.set("n", 100);
    clock.set(DateTime(Date(2025, 3, 20)));
    EXPECT_EQ(term->value(), Value(124));
}

TEST_F(Expression, FaultsAreErrorsThatSayWhere) {
    variables.set("self", "EVALUATE(self)");
    std::string chain = "1";
    for (int i = 0; i < 50'000; ++i) chain += "+x";

    // Positions start at 1 and count characters: 'žž' + and its blank are seven, so the missing
    // operand is at 8. The long inputs must end in an error instead of exhausting the stack, and
    // the huge texts, 10^12 and 10^10 characters, must be refused rather than built.
    const std::vector<std::tuple<std::string, Errc, std::string>> cases = {
        {"", Errc::syntax, "position 1"},
        {"'žž' + ", Errc::syntax, "position 8"},
        {"(1 + 2", Errc::syntax, "position 7"},
        {"1 2", Errc::syntax, "position 3"},
        {"x = 'abc", Errc::syntax, "position 5"},
        {"{^2023-02-29}", Errc::syntax, "invalid date"},
        {std::string(50'000, '('), Errc::syntax, "too deeply"},
        {std::string(50'000, '-') + "1", Errc::syntax, "too deeply"},
        {chain, Errc::syntax, "too long"},
        {"1 + nic(2)", Errc::unknown_name, "nic at position 5"},
        {"doklady.nic", Errc::unknown_name, "doklady.nic"},
        {"LEFT('a')", Errc::invalid_argument, "LEFT"},
        {"'1' = 1", Errc::type_mismatch, ""},
        {"1 AND .T.", Errc::type_mismatch, ""},
        {"1 / 0", Errc::division_by_zero, ""},
        {"10 ^ 100", Errc::numeric_overflow, ""},
        {"REPLICATE(SPACE(1000000), 1000000)", Errc::text_does_not_fit, ""},
        {"STRTRAN(SPACE(100000), ' ', SPACE(100000))", Errc::text_does_not_fit, ""},
        {"EVALUATE(self)", Errc::invalid_argument, "too deeply"},
    };
    for (const auto& fault : cases) {
        const std::string& written = std::get<0>(fault);
        EXPECT_FAILS(value(written), std::get<1>(fault), std::get<2>(fault)) << written.substr(0, 40);
    }
}

TEST_F(Expression, LiteralGivesBackItsValueWhateverItHolds) {
    environment.formats = {.date_style = DateStyle::american, .point = ','};
    // Literals must not depend on the formats set above. One text holds all three closing
    // delimiters, ', " and ], so no single pair of quotes can enclose it, and another holds a zero
    // byte and line breaks.
    const std::vector<Value> values = {
        null,
        true,
        -12.50_d,
        Date(),
        Date(24, 1, 2),
        DateTime(),
        DateTime(Date(2024, 12, 31)),
        "",
        "O'Neil",
        "' .OR. .T. .OR. \"]",
        std::string("a\0;\r\nž ", 8),
        Bytes{std::string("\0\xFF", 2)},
        Bytes(),
    };
    for (const Value& original : values) {
        EXPECT_EQ(value(literal(original)), original);
        EXPECT_EQ(parse_literal(" " + literal(original) + " "), original);
    }
    EXPECT_EQ(literal("321"), "'321'");
    for (const char* other : {"", "1 + 1", "'a' 'b'", "DATE()", "x"})
        EXPECT_EQ(parse_literal(other), std::nullopt) << other;
}

}  // namespace
}  // namespace virmo::expr
