#include "frame/company_list.h"

#include "frame/saved_list.h"

namespace virmo::frame {

namespace {

/// The alias of the company list's cursor.
constexpr std::string_view firmy = "firmy";

/// The file stores no names, so the order is its format.
db::Fields company_fields() {
    return db::parse_fields(
        "adresar C(20), druh C(1), stredisko L, zakazka L, dph L, sp_dan L, upg L, mzdy L, mvz L, sklad L, "
        "obj L, uzivatelia C(150), firma C(20), poradie N(3), autindex L, nsql N(1), sqlserver C(100), "
        "sqluser C(30), sqlpass C(30), sqlprip L, sqltyp N(1), alk L, leuro L, tat L");
}

}  // namespace

db::Cursor& nacitajzoznam(runtime::Runtime& runtime) {
    // Filled aside: a list that fails to load must not leave an empty cursor for the next save to write.
    db::Session& session = runtime.session();
    std::unique_ptr<db::Cursor> list = session.make_cursor(company_fields());
    load_list(runtime, firmy, *list);
    list->top();
    list->set_buffering(db::Buffering::optimistic_row);
    session.adopt(firmy, std::move(list));
    return session.select(firmy);
}

void zapiszoznam(runtime::Runtime& runtime) {
    db::Cursor& list = runtime.session()[firmy];
    list.go_to_end();
    list.erase_all(db::where("adresar", ""));
    save_list(runtime, firmy, list_of(list, company_fields().size()));
}

void zapiszoznam(runtime::Runtime& runtime, std::string_view ladresar, std::string_view lmeno,
                 std::string_view ldruh, std::string_view lfirma) {
    db::Cursor& list = runtime.session().create_cursor(firmy, company_fields());
    list.append({{"adresar", ladresar}, {"uzivatelia", lmeno}, {"druh", ldruh}, {"firma", lfirma}});
    zapiszoznam(runtime);
    runtime.session().close(firmy);
}

}  // namespace virmo::frame
