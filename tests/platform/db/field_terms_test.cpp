/*
 * Checks comparisons of a field with a variable or a constant, as a row expression evaluates them
 * against stored rows. The first test takes its expected result from evaluating the same
 * comparison on two plain literals, so both ways of reading a value must agree. The second fixes
 * which of two equal names wins, and what happens once the variable is gone.
 */
#include "platform/db/row_expression.h"
#include "platform/db/session.h"
#include "platform/expr/literal.h"
#include "support/errors.h"
#include "support/machine.h"

namespace virmo::db {
namespace {

class FieldComparison : public testing::Test {
protected:
    test::Drives drives;
    test::Machine machine{drives};
    expr::Environment environment{machine.clock};
    Session session{machine.files, environment};
};

TEST_F(FieldComparison, StoredBytesGiveWhatTheValuesGive) {
    const std::vector<std::pair<std::string, std::vector<Value>>> kinds = {
        {"f C(3) NULL", {"", "c", "č", "c ", "ch", "cha", "cha  ", "chat", "d", Value()}},
        {"f N(6,2) NULL", {-1.5_d, 0, 1.499_d, 1.5_d, 10, Value()}},
        {"f D NULL",
         {Date(), Date(999, 1, 1), Date(2024, 1, 31), Date(2024, 2, 1), DateTime(Date(2024, 2, 1), 1),
          Value()}},
    };
    for (const auto& [field, values] : kinds) {
        Cursor& cursor = session.create_cursor("t", parse_fields(field));
        for (const Value& value : values) cursor.append({{"f", value}});

        for (const std::string op : {"=", "==", "<>", "<", "<=", ">", ">="}) {
            // Built once per operator and reused while x changes, so the variable has to be looked
            // up at each evaluation, not when the expression is made.
            const RowExpression with_variable(session, "f" + op + "x");
            for (const Value& other : values) {
                environment.variables.set("x", other);
                const RowExpression with_constant(session, "f" + op + expr::literal(other));
                for (const Row& row : cursor.rows()) {
                    const std::string plain = expr::literal(row.value("f")) + op + expr::literal(other);
                    const Value expected = expr::evaluate(plain, environment);
                    EXPECT_EQ(with_variable.value(row), expected) << plain;
                    // A condition answers yes or no: whatever is not true, a null result included,
                    // counts as not holding, while value above must return the result itself.
                    EXPECT_EQ(with_constant.holds(row), expected == Value(true)) << plain;
                }
            }
        }
    }
}

TEST_F(FieldComparison, AFieldHidesAVariableAndAReleasedVariableIsMissed) {
    Cursor& cursor = session.create_cursor("t", parse_fields("a I, b I"));
    cursor.append({{"a", 1}, {"b", 2}});
    environment.variables.set("b", 1);
    const RowExpression with_variable(session, "a = m.b");

    // The bare b is the field with 2, so 1 = 2 fails. With m.b the variable's 1 is compared, and
    // the condition holds.
    EXPECT_FALSE(RowExpression(session, "a = b").holds(cursor));
    EXPECT_TRUE(with_variable.holds(cursor));
    environment.variables.release("b");
    EXPECT_FAILS(with_variable.holds(cursor), Errc::unknown_name);
}

}  // namespace
}  // namespace virmo::db
