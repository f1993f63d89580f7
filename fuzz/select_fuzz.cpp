/*
 * Runs arbitrary text first as a query and then as a view definition, over two small cursors of
 * the same structure. The session, its cursors and the parameter v are built anew for each input,
 * and only the drives last for the whole process.
 */
#include "platform/db/select.h"
#include "platform/db/session.h"
#include "seeds.h"
#include "support/machine.h"

using namespace virmo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::plant({
        "SELECT DISTINCT TOP 2 a.*, b.t AS x FROM a LEFT JOIN b ON a.t = b.t WHERE a.n > 0 ORDER BY 2 DESC, "
        "x",
        "SELECT LEFT(t, 1) k, SUM(n), AVG(DISTINCT n), COUNT(*), MAX(d) FROM a GROUP BY k HAVING MIN(m) <> "
        "''",
        "SELECT t, n FROM a WHERE n NOT IN (SELECT n FROM b) UNION ALL SELECT m, n / 3 FROM b INTO CURSOR c",
        "SELECT RECNO(), EVALUATE('x.n') FROM a x, a y FULL JOIN b ON b.n == y.n AND DELETED('b') WHERE x.t "
        "= ?v",
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::Drives drives;
    test::Machine machine(drives);
    expr::Environment environment(machine.clock);
    environment.variables.set("v", "3");
    db::Session session(machine.files, environment);
    for (const char* alias : {"a", "b"}) {
        db::Cursor& cursor =
            session.create_cursor(alias, db::parse_fields("t C(3), n N(5,1) NULL, d D, m M"));
        cursor.append({{"t", "31"}, {"n", 1.5_d}, {"d", Date(2024, 2, 29)}, {"m", alias}});
        // This row has a null n and leaves out d and m. Its t is the alias, so a join on t matches
        // only the rows with 31.
        cursor.append({{"t", alias}, {"n", Value()}});
    }
    attempt([&] { db::query(session, fuzz::input(data, size)); });
    // Runs even if the query above failed, as each attempt ends only its own call.
    attempt([&] { db::open_view(session, fuzz::input(data, size))->requery(); });
    return 0;
}
