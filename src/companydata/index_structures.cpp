// The index object's ways to bring a table, or a whole company, up to a newer structure.

#include "companydata/index.h"
#include "companydata/o_instalaciafirmy.h"
#include "companydata/structure.h"
#include "frame/directories.h"

namespace virmo::companydata {
namespace {

// The table is closed first because copy_to writes over the file of that name. A field's type is
// kept as the one character behind its enumerator, which read_structure casts back.
void write_structure(db::Session& session, std::string_view table, const db::Fields& fields) {
    session.close(table);
    const auto list = session.make_cursor(
        db::parse_fields("field_name C(128), field_type C(1), field_len N(3), field_dec N(3)"));
    for (const db::Field& field : fields) {
        list->append({{"field_name", text::upper(field.name)},
                      {"field_type", std::string(1, static_cast<char>(field.type))},
                      {"field_len", field.width},
                      {"field_dec", field.decimals}});
    }
    list->copy_to(table);
}

db::Fields read_structure(db::Session& session, std::string_view table) {
    db::Fields fields;
    for (const db::Row& row : session.open_private(session.storage.files.full(table))->collect()) {
        fields.push_back({.name = text::lower(row.trimmed("field_name")),
                          .type = static_cast<db::FieldType>(row.text("field_type")[0]),
                          .width = static_cast<int>(row.integer("field_len")),
                          .decimals = static_cast<int>(row.integer("field_dec"))});
    }
    return fields;
}

}  // namespace

void index::konstru(std::string_view ctable, const std::optional<std::string>& prikaz) {
    step([&] {
        db::Session& session = runtime_.session();
        db::Cursor& table = session[ctable];
        // The text from the first parenthesis on is the column list: `CREATE TABLE x (a C(5))`
        // gives `(a C(5))`. Without a parenthesis, std::min turns npos into the length, so substr
        // gives an empty string instead of throwing. Without `prikaz`, `novastru` stays as it was.
        if (prikaz)
            write_structure(session, "novastru",
                            db::parse_fields(prikaz->substr(std::min(prikaz->find('('), prikaz->size()))));
        write_structure(session, "jeststru", table.schema().fields());

        // All columns in one rewriting of the table; one by one only to get past one that fails.
        const db::Fields wanted = read_structure(session, "novastru");
        // Success returns from the lambda only. Otherwise each column gets a step of its own, so
        // one that fails leaves its reason and the later ones are still tried.
        if (attempt([&] { give_fields(table, upgraded(table, wanted)); })) return;
        for (const db::Field& field : wanted)
            step([&] { give_fields(table, upgraded(table, db::Fields{field})); });
    });
}

// Lends this index to the installer, where `instaluj` makes a new one. `lupgrade` goes in as
// `citemp`.
void index::konstruall(o_instalaciafirmy& installer, const std::string& adrfirmy) {
    cadrfirmy = adrfirmy;
    cadrtemp = frame::in_installation(runtime_, "kstutemp");
    step([&] { installer.install_with(*this, cadrfirmy, cadrtemp, installer.lupgrade); });
}

}  // namespace virmo::companydata
