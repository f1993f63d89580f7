/*
 * Builds a small company in a test installation and gives the backup tests readers for its tables,
 * directories and files. The constructor enters the company's directory first, since the tables
 * are created there by bare name, then writes the template and makes the engine. Each table ends
 * with a deleted row, and the readers show deleted rows too, so a copy that took one along would
 * differ.
 */
#include "backup_fixture.h"

#include "suite/definition.h"

namespace virmo::backup {

SmallCompany::SmallCompany() {
    pc.files.make_directory("DBVMTABINI");
    pc.files.make_directory("FIRMA");
    pc.files.change_directory("FIRMA");
    const auto make = [&](const char* name, const char* fields, const std::vector<db::Values>& rows) {
        const auto table = pc.session.create_table(name, db::parse_fields(fields));
        for (const db::Values& row : rows) table->append(row);
        table->erase();  // the last row
    };
    make("partner", "kod C(4), poznamka M",
         {{{"kod", "P1"}, {"poznamka", "Platí včas"}}, {{"kod", "P2"}}, {{"kod", "GONE"}}});
    make("doklady", "pdoklad C(4), export L",
         {{{"pdoklad", "D1"}, {"export", true}},
          {{"pdoklad", "D2"}},
          {{"pdoklad", "D3"}},
          {{"pdoklad", "GONE"}}});
    // The deleted row shares its key with a live one, so it shows only by its sum of 9.
    make("riadky", "pdoklad C(4), suma N(6,2)",
         {{{"pdoklad", "D1"}, {"suma", 1}},
          {{"pdoklad", "D2"}, {"suma", 2}},
          {{"pdoklad", "D2"}, {"suma", 9}}});

    set_template({{{"alias", "PARTNER"}, {"export", true}, {"ciselnik", true}},
                  {{"alias", "CHYBA"}, {"export", true}},
                  {{"alias", "DOKLADY"}, {"export", true}},
                  {{"alias", "RIADKY"}, {"export", true}, {"nadralias", "DOKLADY"}, {"nkluc", "pdoklad"}}});
    engine = make_engine();
}

void SmallCompany::set_template(const std::vector<db::Values>& rows) {
    const auto table =
        pc.session.create_table("C:\\VIRMO\\DBVMTABINI\\DATAZAL", suite::definition("datazal").fields);
    for (const db::Values& row : rows) table->append(row);
}

SmallCompany::Names SmallCompany::rows_of(const std::string& table, std::string_view fields) {
    // Fields are joined by a bar, and an empty last one leaves nothing after it, as in "P2|".
    return test::lines_of(*pc.session.open_private(table), fields, db::with_deleted());
}

SmallCompany::Names SmallCompany::names_in(const std::string& directory) {
    Names names;
    // Upper case makes comparisons free of spelling, but two files that differ only in case appear
    // as the same name twice.
    for (const host::DirectoryEntry& file : pc.files.list_files(directory))
        names.push_back(text::upper(file.name));
    return names;
}

std::map<std::string, std::string> SmallCompany::live_files() {
    std::map<std::string, std::string> files = test::read_tree(installation / "FIRMA");
    // Packed runs stage their copies under TEMP, so its files change without any live table
    // changing.
    std::erase_if(files, [](const auto& file) { return file.first.starts_with("TEMP/"); });
    return files;
}

std::unique_ptr<zalohy> SmallCompany::make_engine() {
    auto made = std::make_unique<zalohy>(pc.runtime);
    made->cadrzaloha = "D:\\ZALOHA";
    made->cmenocab = "firma";
    made->lzakkontzal = true;
    return made;
}

}  // namespace virmo::backup
