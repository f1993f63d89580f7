/*
 * Checks the ODBC layer by sending values and statements through it and reading them back. The
 * first three tests need no connection and look at the choice of a driver, login strings and
 * quoted names. The tests on the fixture work on a test server with one connection to a database
 * named FIRMA, and the last one goes through SQLite's ODBC driver instead. Failures are compared
 * by their state, which a helper takes from the exception. Where it matters what was really
 * stored, a test logs in a second time instead of asking the connection that wrote.
 */
#include "platform/odbc/connection.h"

#include <gmock/gmock.h>

#include "platform/odbc/connections.h"
#include "platform/odbc/drivers.h"
#include "platform/odbc/statement.h"
#include "support/errors.h"
#include "support/sql_server/sql_server.h"

namespace virmo::odbc {
namespace {

using namespace testing;

/// The state of the error that a step ends with.
template <typename Step>
std::string state_of(Step step) {
    // A ServerError must carry the number 1526 whatever its state is. Exceptions of other types
    // pass through and fail the test that called.
    try {
        step();
    } catch (const ServerError& error) {
        EXPECT_EQ(error.number(), 1526);
        return error.state();
    }
    return "no error";
}

std::string long_text() {
    std::string text;
    // Comes to 73,890 UTF-16 units, or 108,890 bytes of UTF-8: the emoji takes two units and four
    // bytes, the accented letters one unit and two bytes. A length counted in the wrong unit, or a
    // character split between two reads, therefore shows up.
    for (int line = 0; line < 5000; ++line) text += fmt::format("ľščťž {} 😀\r\n", line);
    return text;
}

struct Odbc : Test {
    test::SqlServer server;
    // Made from the server, so it must stay declared after it.
    Connection& firma = server.create_database("FIRMA");
};

TEST(Drivers, TheBestInstalledOneIsChosen) {
    EXPECT_THAT(installed_drivers(), Contains("SQL Server"));
    // A list without a suitable driver falls back to "SQL Server". In the next check the newer
    // driver wins although it stands last in the list.
    EXPECT_EQ(best_driver({"SQLite3"}), "SQL Server");
    EXPECT_EQ(best_driver({"SQL Native Client", "ODBC Driver 17 for SQL Server"}),
              "ODBC Driver 17 for SQL Server");
}

TEST(Login, NoValueAddsAKey) {
    Login login{.driver = "SQL Native Client", .server = "srv", .user = "jan;Server=x", .password = "a};b"};
    // User and password are wrapped in braces and a closing brace inside is doubled, so a};b
    // becomes {a}};b} and its semicolon does not end the value.
    EXPECT_EQ(login.connection_string(),
              "Driver=SQL Native Client; Server=srv;uid={jan;Server=x};pwd={a}};b};");

    login.driver = "SQL Server";
    // The same user and password are an error with this driver, not a string that could be read
    // another way.
    EXPECT_FAILS(login.connection_string(), Errc::connection);

    // A trusted login leaves out uid and pwd altogether, so the values refused above no longer
    // matter.
    login.trusted = true;
    EXPECT_EQ(login.connection_string(), "Driver=SQL Server; Server=srv;Trusted_Connection=Yes");
}

TEST(TableName, ReadsOneTwoAndThreeParts) {
    EXPECT_EQ(TableName::parse(" doklady ").sql(), "[doklady]");
    EXPECT_EQ(TableName::parse("dbo.doklady").sql(), "[doklady]");
    // Names are split at the last two dots, so the database keeps the dots of its own name, and
    // its closing bracket is doubled. The schema is written out here because a database precedes
    // it; with two parts it is dropped.
    EXPECT_EQ(TableName::parse("F.s.r.o].DBO.doklady").sql(), "[F.s.r.o]]].[dbo].[doklady]");
    // The explicit length keeps the zero byte in the string; without it the name would be a plain
    // "a".
    EXPECT_FAILS(identifier(std::string("a\0b", 3)), Errc::invalid_argument);
}

TEST_F(Odbc, EveryTypeComesBackAsItWent) {
    firma.execute(
        "CREATE TABLE t (id INTEGER IDENTITY PRIMARY KEY, l BIT, n NUMERIC(28,6), y MONEY, f FLOAT, d DATE, "
        "t DATETIME, c NCHAR(6), m NTEXT, v NVARCHAR(9), g IMAGE, q VARBINARY(4))");
    // Fixed text comes back filled to its width, so the NCHAR(6) values are written here with
    // their blanks. The zero bytes before the last "x" reveal a value cut at its first zero. The
    // second row holds zeros and empty values, which must stay different from the third: Tuple(11)
    // is eleven default values, while Tuple{11} would be a single 11.
    const std::vector<Tuple> rows{
        {true, 1234567890123456789012.345678_d, -0.5_d, 0.1_d, Date(2024, 2, 29),
         DateTime(Date(2025, 3, 1), 23, 59, 7), "Ľubo  ", long_text(), "žĺtok ",
         Bytes{std::string(100'000, '\0') + "x"}, Bytes{"\xFF\1"}},
        {false, 0, 0, 0, Date(1, 1, 1), DateTime(Date(1900, 1, 1)), "      ", "", "", Bytes{}, Bytes{}},
        Tuple(11)};

    Statement insert(firma, "INSERT INTO t (l, n, y, f, d, t, c, m, v, g, q) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    for (const Tuple& row : rows) EXPECT_EQ(insert.execute(row), 1);

    EXPECT_TRUE(firma.query("SELECT l, n, y, f, d, t, c, m, v, g, q FROM t ORDER BY id").rows == rows);
}

TEST_F(Odbc, DescribesATable) {
    firma.execute(
        "CREATE TABLE t (id INTEGER IDENTITY PRIMARY KEY, [šírka] CHAR(7) COLLATE Slovak_CI_AS NOT NULL, "
        "n NUMERIC(12,2), y MONEY, m NVARCHAR(MAX), z ROWVERSION)");
    firma.execute("CREATE TABLE pair (a INTEGER, b NCHAR(2), c BIT, PRIMARY KEY (b, a))");

    // The two flags at the end say whether a column takes NULL and whether it is the identity; a
    // column that leaves them out takes NULL and is no identity.
    EXPECT_THAT(firma.columns("t"),
                ElementsAre(Column{"id", SqlType::integer, 10, 0, false, true},
                            Column{"šírka", SqlType::fixed_text, 7, 0, false},
                            Column{"n", SqlType::numeric, 12, 2}, Column{"y", SqlType::money, 19, 4},
                            Column{"m", SqlType::long_text}, Field(&Column::type, SqlType::row_version)));
    // The columns come in the order of the key, not in that of the table.
    EXPECT_THAT(firma.primary_key("pair"), ElementsAre("b", "a"));
    EXPECT_TRUE(firma.has_table("T"));
    EXPECT_FALSE(firma.has_table("u"));
}

TEST_F(Odbc, RowsOfManyBlocksArriveInOrderAndAStatementRunsAgain) {
    firma.execute("CREATE TABLE t (n INTEGER, c NCHAR(200))");
    Statement insert(firma, "INSERT INTO t VALUES (?, ?)");
    for (int n = 0; n < 1000; ++n) insert.execute({n, "č"});

    Statement select(firma, "SELECT n, c FROM t WHERE n >= ? ORDER BY n");
    // The same statement is opened three times: from 0 it gives 1000 rows, from 1000 none, so that
    // expected stays at 1000, and from 990 the last ten.
    for (const int first : {0, 1000, 990}) {
        select.open({first});
        int expected = first;
        for (Tuple row; select.fetch(row);) ASSERT_EQ(row[0], Value(expected++));
        EXPECT_EQ(expected, 1000);
    }
}

TEST_F(Odbc, NamesFullOfQuotesAndBracketsStayData) {
    const std::string name = "a]; DROP TABLE t --['\"?";
    firma.execute("CREATE TABLE t (n INTEGER)");
    Connection& other = server.create_database(name);
    other.execute(fmt::format("CREATE TABLE {0} ({0} NVARCHAR(40))", identifier(name)));
    other.execute(fmt::format("INSERT INTO {} VALUES ({})", identifier(name), literal(name)));

    // Reads the other database over the first connection, which needs the name quoted both as
    // database and as table.
    EXPECT_EQ(firma.scalar("SELECT * FROM " + TableName(name, name).sql()), Value(name));
    EXPECT_TRUE(firma.has_table("t"));
    EXPECT_FALSE(firma.has_table(name));
    firma.use(name);
    EXPECT_EQ(firma.columns(name).at(0).name, name);
}

TEST_F(Odbc, RefusalsCarryTheServersState) {
    firma.execute(
        "CREATE TABLE t (id INTEGER IDENTITY PRIMARY KEY, c NCHAR(3) NOT NULL UNIQUE, n NUMERIC(3,1))");
    firma.execute("INSERT INTO t (c) VALUES ('ab')");
    // 'AB ' collides with 'ab' because the comparison ignores case and trailing blanks.
    // NUMERIC(3,1) ends at 99.9, so 100 overflows. In the last case the first statement succeeds,
    // and the error of the second must still be found behind its result.
    const std::pair<const char*, const char*> cases[] = {
        {"INSERT INTO t (c) VALUES ('AB ')", "23000"},
        {"INSERT INTO t (c) VALUES (NULL)", "23000"},
        {"INSERT INTO t (id, c) VALUES (7, 'x')", "23000"},
        {"INSERT INTO t (c) VALUES ('abcd')", "22001"},
        {"UPDATE t SET n = 100", "22003"},
        {"SELECT * FROM u", "42S02"},
        {"UPDATE t SET n = 1; UPDATE t SET n = 100", "22003"}};

    for (const auto& one : cases)
        EXPECT_EQ(state_of([&] { firma.execute(one.first); }), one.second) << one.first;
    EXPECT_FALSE(accepted([&] { firma.use("NIE"); }));
    EXPECT_EQ(firma.scalar("SELECT COUNT(*) FROM t"), Value(1));
}

TEST_F(Odbc, TransactionIsRolledBackUnlessCommitted) {
    firma.execute("CREATE TABLE t (n INTEGER)");
    for (const int n : {1, 2}) {
        // Ends with each turn of the loop: 1 is committed, 2 is rolled back by the destructor. The
        // 3 inserted afterwards must be stored without any commit.
        Transaction transaction(firma);
        firma.execute("INSERT INTO t VALUES (?)", {n});
        if (n == 1) transaction.commit();
    }
    firma.execute("INSERT INTO t VALUES (3)");

    EXPECT_THAT(Connection(server.login("FIRMA")).query("SELECT n FROM t ORDER BY n").rows,
                ElementsAre(Tuple{1}, Tuple{3}));
}

TEST_F(Odbc, TransactionWithinAnotherIsPartOfIt) {
    firma.execute("CREATE TABLE t (n INTEGER)");
    const auto outer = [&](bool inner_commits, bool outer_commits) {
        Transaction transaction(firma);
        firma.execute("INSERT INTO t VALUES (1)");
        {
            Transaction inner(firma);
            firma.execute("INSERT INTO t VALUES (2)");
            if (inner_commits) inner.commit();
        }
        if (outer_commits) transaction.commit();
    };
    // The commit of the inner transaction does not outlive the rollback of the outer one.
    outer(true, false);
    // After an inner rollback the outer commit has to fail, since storing just the 1 would pass
    // for success.
    EXPECT_FAILS(outer(false, true), Errc::transaction, "none of it");
    EXPECT_EQ(firma.scalar("SELECT COUNT(*) FROM t"), Value(0));

    outer(true, true);
    // Outside of both transactions again, so a nesting count that was not back at zero would leave
    // this row uncommitted.
    firma.execute("INSERT INTO t VALUES (3)");
    EXPECT_THAT(Connection(server.login("FIRMA")).query("SELECT n FROM t ORDER BY n").rows,
                ElementsAre(Tuple{1}, Tuple{2}, Tuple{3}));
}

TEST_F(Odbc, RefusedLoginDoesNotRepeatThePassword) {
    Login login = server.login("FIRMA");
    login.password = "zlé;heslo";
    EXPECT_THAT([&] { Connection{login}; },
                ThrowsMessage<ServerError>(AllOf(HasSubstr("Login failed"), Not(HasSubstr("heslo")))));
}

TEST_F(Odbc, LostConnectionIsNeverAShortResultOrARefusal) {
    NEEDS_SIMULATED_SERVER();
    firma.execute("CREATE TABLE t (m NTEXT); INSERT INTO t VALUES ('a'); INSERT INTO t VALUES ('b')");
    server.drop_connection_in_fetch("FROM t");

    // Rows that arrived before the break must not be returned as if they were the whole table.
    EXPECT_EQ(state_of([&] { firma.query("SELECT * FROM t"); }), "08S01");
    // A refusal by the server makes accepted() answer false; a lost connection must come through
    // it as an error, or it would be taken for "no such table".
    EXPECT_EQ(state_of([&] { accepted([&] { firma.has_table("t"); }); }), "08S01");
}

TEST_F(Odbc, ProcedureIsFollowedToItsEnd) {
    NEEDS_SIMULATED_SERVER();
    firma.execute("execute sqlzaloha ?, ?", {"D:\\Z", "FIRMA"});
    EXPECT_THAT(server.backups(), ElementsAre("D:\\Z\tFIRMA"));
}

TEST_F(Odbc, ClosedHandleStaysClosed) {
    Connections connections;
    const int first = connections.open(server.login("FIRMA"));
    connections.close(first);

    // The closed number is not given out again, so a caller that still holds it gets an error and
    // not somebody else's connection.
    EXPECT_GT(connections.open(server.login("FIRMA")), first);
    EXPECT_EQ(state_of([&] { connections.at(first); }), "08003");
}

// Our own driver could share a misreading of the interface with the layer; this one is not ours.
TEST(IndependentDriver, BindsAndFetchesAlike) {
    const test::Scratch directory;
    Connection connection({.driver = "libsqlite3odbc.so", .database = directory / "peer.db"});
    connection.execute("CREATE TABLE t (i INTEGER, l BIT, t TIMESTAMP, c VARCHAR(20), m TEXT, g BLOB)");
    std::vector<Tuple> rows{Tuple(6)};
    rows.push_back({-7, true, DateTime(Date(2025, 3, 1), 23, 59, 7), "Ľubo", std::string(50'000, 'x') + "ž",
                    Bytes{std::string(70'000, '\0') + "x"}});
    for (int n = 0; n < 2000; ++n)
        rows.push_back({n, false, DateTime(Date(2000, 1, 1)), "", "m", Bytes{"g"}});

    // One transaction around the 2002 inserts spares SQLite a commit to disk for each row.
    Transaction transaction(connection);
    Statement insert(connection, "INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)");
    for (const Tuple& row : rows) insert.execute(row);
    transaction.commit();

    EXPECT_TRUE(connection.query("SELECT * FROM t").rows == rows);
    // Cut to the first four columns, the same rows are read once more from a result without the
    // long text and the blob.
    for (Tuple& row : rows) row.resize(4);
    EXPECT_TRUE(connection.query("SELECT i, l, t, c FROM t").rows == rows);
}

}  // namespace
}  // namespace virmo::odbc
