/*
 * Supplies a handful of sample forms and the programs that feed them. Installing writes files: a
 * table with one row per form, a map from fields to pages, and two report definitions. Registering
 * defines programs in the runtime, which make the data cursors or return XML when they are run.
 * The two halves meet only through names, so a program or alias named in a template row must be
 * spelled the same where it is defined.
 */
#include "statutory_forms/sample_forms.h"

#include "frame/helpers.h"
#include "platform/report/definition_file.h"
#include "platform/report/source.h"
#include "printing/fdf_file.h"
#include "statutory_forms/blank_form.h"
#include "suite/definition.h"

namespace virmo::sample {
namespace {

constexpr std::string_view package_file = "trivokas.app";

constexpr std::string_view first_report = R"(
page left=20
style face=Arial size=11
detail 40
  label 0 15 170 8 size=16 bold : Ukážkový výkaz, strana 1
  field 0 28 170 6 : nazov
)";

constexpr std::string_view second_report = R"(
page left=20
style face=Arial size=11
page_header 28
  label 0 15 170 8 size=16 bold : Ukážkový výkaz, strana 2
detail 6
  field 0 0 100 5 : meno
  field 100 0 40 5 right picture=999,999.99 : suma
)";

// One field dictionary of the template. Its value stays empty, except that the field "print"
// carries the note from the printing module.
std::string entry(std::string_view name) {
    return fmt::format("<< /V ({})/T ({})>>\r\n", name == "print" ? printing::fdf_print_note : "", name);
}

std::string fdf_template(std::string_view print_pdf, std::string_view entries) {
    return fmt::format(
        "%FDF-1.2\r\n%âăĎÓ\r\n1 0 obj\r\n<< /FDF << /Fields [\r\n{}]\r\n/F ({}) >> >>\r\nendobj\r\n"
        "trailer\r\n<< /Root 1 0 R >>\r\n%%EOF\r\n",
        entries, print_pdf);
}

db::Values flat_form() {
    // One list yields both the template's entries and the boxes of the PDF, so the names in the
    // two cannot drift apart.
    const std::vector<std::string> fields{"nazov", "obec", "datum", "opravne", "r1z", "r1", "r1-2", "print"};
    std::string entries;
    for (const std::string& name : fields) entries += entry(name);
    return {{"nazov", "Ukážkové oznámenie"},
            {"kategoria", "UKAZKA"},
            {"vzor", "Oznamenie25-c.fdf"},
            {"prgstru", "ozn_data"},
            {"calias", "ozn"},
            {"strany", 1},
            {"xmlprg", "ozn_xml"},
            {"edane", "OZN25"},
            {"edanej", "OZNv25"},
            {"fdffile", fdf_template("Oznamenie25-print.pdf", entries)},
            {"pdffile", Bytes{blank_form("Ukážkové oznámenie", fields)}}};
}

db::Values form_with_pages() {
    constexpr int pages_in_pdf = 3;
    // Full names as the PDF knows them, such as "2.1.meno" for the first record on page 2. With
    // `nazov`, which stands outside the pages, this makes 1 + 3 * 5 = 16 fields.
    std::vector<std::string> fields{"nazov"};
    for (int page = 1; page <= pages_in_pdf; ++page) {
        for (const std::string_view field : {"Strana", "1.meno", "1.suma", "2.meno", "2.suma"}) {
            fields.push_back(fmt::format("{}.{}", page, field));
        }
    }
    // The nesting of the page text repeats those names: an unnamed page group, in it the groups 1
    // and 2, and in these `meno` and `suma`. The number of groups has to agree with `nsubkids`.
    return {{"nazov", "Ukážkový zoznam zamestnancov"},
            {"kategoria", "UKAZKA"},
            {"vzor", "Zoznam25-c.fdf"},
            {"prgstru", "zozn_data"},
            {"calias", "zozn"},
            {"fdffile", fdf_template("Zoznam25-print.pdf", entry("nazov") + "<<KIDPAGE>>\r\n")},
            {"fdfkidpage", "<< /T ()/Kids [\r\n" + entry("Strana") +
                               "<< /T (1)/Kids [<<KID01_1>>]>>\r\n<< /T (2)/Kids [<<KID01_2>>]>>\r\n]>>"},
            {"fdfsubkid", entry("meno") + entry("suma")},
            {"nsubkids", 2},
            {"pdffile", Bytes{blank_form("Ukážkový zoznam zamestnancov", fields)}}};
}

// Carries neither a template text nor a PDF; it names a field map instead, which
// `install_sample_forms` creates along with the two reports. The count of 2 in `npocalias` matches
// the cursors `vykaz_1` and `vykaz_2` that its data program makes.
db::Values printed_form() {
    return {{"nazov", "Ukážkový výkaz"},
            {"kategoria", "UKAZKA"},
            {"vzor", "Vykaz25_PRINT-c.fdf"},
            {"prgstru", "vykaz_data"},
            {"calias", "vykaz"},
            {"npocalias", 2},
            {"strany", 2},
            {"creports", "VYK"},
            {"transtable", "vykaz_mapa"}};
}

// Needs no data program, because `ozn_xml` builds its text from constants and reads no table.
db::Values xml_form() {
    return {{"nazov", "Ukážkový súhrn"},
            {"kategoria", "SUHRN"},
            {"vzor", "Suhrn25_xml-c.fdf"},
            {"xmlprg", "ozn_xml"}};
}

// These go into the cursors and, unescaped, into the XML, so they must not contain an ampersand or
// an angle bracket.
constexpr std::string_view company = "Ťažba a kŕmne zmesi (Ľubeľa), s.r.o.";
constexpr std::string_view town = "Čierna Lehôtka pri Hôrke";

void make_notice(db::Session& session, std::string_view alias) {
    const db::Fields fields =
        db::parse_fields("nazov C(60), obec C(40), datum D, opravne L, r1z C(1), r1 N(12,2), _r1x2 N(12,2)");
    session.create_cursor(alias, fields)
        .append({{"nazov", company},
                 {"obec", town},
                 {"datum", Date(2025, 3, 5)},
                 {"opravne", true},
                 {"r1", -150},
                 {"_r1x2", 1234.5_d}});
}

// Three records, where a page of the list form holds two, so they run on to a second page and
// leave half of it empty. The company is repeated in each row.
void make_employees(db::Session& session, std::string_view alias) {
    const std::pair<std::string_view, Decimal> employees[] = {
        {"Ľudovít Štúr", 1815.10_d}, {"Žofia Ďurčová", 920}, {"Soňa Kováčiková", 0.45_d}};
    db::Cursor& table =
        session.create_cursor(alias, db::parse_fields("nazov C(60), meno C(40), suma N(12,2)"));
    for (const auto& [name, amount] : employees)
        table.append({{"nazov", company}, {"meno", name}, {"suma", amount}});
}

std::string notice_xml() {
    return fmt::format(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<dokument><nazov>{}</nazov><obec>{}</obec></dokument>\r\n",
        frame::e_strconvutf8(company), frame::e_strconvutf8(town));
}

}  // namespace

void install_sample_forms(runtime::Runtime& runtime) {
    db::Session& session = runtime.session();
    const auto templates = session.create_table(package_file, suite::definition("fdf_vzory").fields);
    for (const db::Values& row : {flat_form(), form_with_pages(), printed_form(), xml_form()})
        templates->append(row);

    const auto map = session.create_table(
        "vykaz_mapa", db::parse_fields("pole C(10), objfdf C(30), table C(2), stranka N(2)"));
    // The table number is the ending of the cursor that has the column: `meno` and `suma` are in
    // `vykaz_2`, `nazov` in `vykaz_1`.
    map->append({{"pole", "meno"}, {"table", "2"}, {"stranka", 2}});
    map->append({{"pole", "suma"}, {"table", "2"}, {"stranka", 2}});
    map->append({{"pole", "nazov"}, {"table", "1"}, {"stranka", 1}});

    report::write_definition(session, report::parse_source(first_report), "vykaz_1.frx");
    report::write_definition(session, report::parse_source(second_report), "vykaz_2.frx");
}

// Registering opens no file, but `trivokas` opens the package when it is run, so the table must be
// installed by then. The programs keep a reference to the runtime, which therefore has to outlive
// them.
void register_sample_forms(runtime::Runtime& runtime) {
    runtime.define_program("trivokas", [&runtime](Arguments) -> Value {
        runtime.session().open(package_file, db::Sharing::shared, "fdf_vzory");
        return true;
    });
    runtime.define_program("ozn_xml", [](Arguments) -> Value { return notice_xml(); });

    // A data program makes its tables when it is run with true. The dates of the samples are fixed, so the
    // call with "DAT" has nothing to do.
    const auto define_data = [&runtime](std::string_view name, void (*make)(db::Session&)) {
        // `make` is captured by value, since the program runs after `define_data` has returned.
        // Any call reports success, even one that makes nothing.
        runtime.define_program(name, [&runtime, make](Arguments arguments) -> Value {
            if (!arguments.empty() && arguments[0] == Value(true)) make(runtime.session());
            return true;
        });
    };
    define_data("ozn_data", [](db::Session& session) { make_notice(session, "ozn"); });
    define_data("zozn_data", [](db::Session& session) { make_employees(session, "zozn"); });
    define_data("vykaz_data", [](db::Session& session) {
        make_notice(session, "vykaz_1");
        make_employees(session, "vykaz_2");
    });
}

}  // namespace virmo::sample
