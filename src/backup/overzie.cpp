/*
 * Builds the cursor `appl` with a row for each program, then completes those rows from two
 * sources: the files in `cadresar` and a list fetched over FTP. The rows have to exist first,
 * because both later passes write into the row on which the cursor stands. The published list goes
 * through a temporary text file into the cursor `_wwwverzie`, and from there it is merged into
 * `appl` by file name. A source that gives nothing leaves its fields as they were, so the survey
 * still finishes without a server.
 */
#include "backup/overzie.h"

#include <array>
#include <limits>

#include "backup/ftp_internet.h"
#include "frame/getsystem.h"
#include "platform/host/version_resource.h"
#include "suite/vmtabini.h"

namespace virmo::backup {
namespace {

constexpr std::string_view survey_fields =
    "appl C(30), prevod L, ozn C(1), verzia C(10), wverzia C(10), subor C(20), pouzit L, iverzia C(10), "
    "isize I, wsize I, wdatum D, ukaz L";
// The widths agree with the cuts in `published_row`: 20 characters for a package, 7 for its
// version.
constexpr std::string_view published_fields = "subor C(20), cverzia C(7), wdatum D, wsize I, cabsubor C(20)";

// Holds views and not the text itself, so the text must outlive it. The one that `add_modules`
// builds from a table row is meant for the length of that call only.
struct Program {
    std::string_view title;
    std::string_view letter;
    std::string_view file;
    // Goes into the field `ukaz`. Of the constants below, only QRABVOL.EXE and QRABDEN.EXE set it;
    // modules from the table get true in `add_modules`.
    bool shown = false;
};

constexpr std::array report_applications{
    Program{"Účtovníctvo - zostavy", "U", "UKVAL.APP"}, Program{"Sklad - zostavy", "S", "SKVAL.APP"},
    Program{"Mzdy - zostavy", "M", "MKVAL.APP"},        Program{"Servis - zostavy", "V", "VKVAL.APP"},
    Program{"Majetok - zostavy", "H", "HKVAL.APP"},
};

constexpr std::array common_programs{
    Program{"Tlačivá faktúr", "Y", "FKVAL.APP"},
    Program{"Automatické zálohovanie", "E", "QRABVOL.EXE", true},
    Program{"Automatická komunikácia", "E", "QRABDEN.EXE", true},
    Program{"Systémové súbory", "X", "VMTABINI.APP"},
    Program{"Podpora Web Services", "W", "SOAP_VENDRI.APP"},
    Program{"Predlohy údajov", "X", "BLENTORA.APP"},
    Program{"Zdroje obrázkov", "X", "VMIMAGES.APP"},
    Program{"Súbory obrázkov", "X", "VMIMGFILES.APP"},
    Program{"Predlohy PDF", "Z", "TRIVOKAS.APP"},
    Program{"Exporty - servis", "V", "KOLBRIN.APP"},
};

/// The installation's own table where the search path leads to one, otherwise the suite's.
db::Cursor& module_table(runtime::Runtime& runtime) {
    if (!runtime.session().can_find("e_zozapl")) suite::vmtabini(runtime, "e_zozapl");
    return runtime.session().use("e_zozapl");
}

void add(db::Cursor& survey, const Program& program) {
    survey.append(
        {{"appl", program.title}, {"ozn", program.letter}, {"subor", program.file}, {"ukaz", program.shown}});
}

void add_modules(db::Cursor& survey, db::Cursor& modules) {
    for (const db::Row& row : modules.rows()) {
        const std::string letter = row.trimmed("oznacenie");
        // An empty name must not get into the survey: `merge` compares beginnings, and an empty
        // beginning fits every package.
        if (letter == "K" || letter == "O" || row.trimmed("stprogram").empty()) continue;

        add(survey, {row.text("popis"), letter, row.text("stprogram"), true});
        // The letter ties reports to their module: a module marked "U" is followed by a row for
        // UKVAL.APP, and without that module the row is left out.
        for (const Program& reports : report_applications) {
            if (reports.letter == letter) add(survey, reports);
        }
    }
}

// A package belongs to a row when its file name begins with the row's, in any case of letters:
// "ukval.app" fits "UKVAL.APP". The first fit counts, and a row without one is left alone.
void merge(db::Cursor& survey, const db::Cursor& published) {
    for (const db::Row& row : survey.rows()) {
        const std::string file = row.trimmed("subor");
        const auto package = published.first(db::where(
            [&](const db::Row& each) { return text::starts_ignoring_case(each.trimmed("subor"), file); }));
        if (!package) continue;
        survey.set({{"wdatum", package->date("wdatum")},
                    {"wsize", package->number("wsize")},
                    {"wverzia", package->text("cverzia")}});
    }
}

/// A size that an integer field cannot hold counts as unknown.
std::int64_t as_size(const Decimal& bytes) {
    // The range is checked on the decimal, before the conversion. 2147483647 is kept, while
    // 2147483648 and -1 both give 0.
    return bytes < 0 || bytes > std::numeric_limits<std::int32_t>::max() ? 0 : bytes.to_integer();
}

/// The fields between semicolons, each with or without double quotes around it.
std::vector<std::string> fields_of(std::string_view line) {
    // Starts with one field, so even an empty line gives one. A semicolon inside quotes is text:
    // a;"b;c" gives the two fields a and b;c.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

/// The installed file that a package stands for.
std::string file_of(std::string_view package, std::string_view version) {
    // The version decides the extension of the others: "ukval_1.cab" becomes "ukval.app" when the
    // version is blank and "ukval.exe" when it is not.
    if (package.starts_with("virmopak.exe")) return "virmo.exe";
    return text::replace_all(package, "_1.cab", text::is_blank(version) ? ".app" : ".exe");
}

/// From "package;day.month.year;version;size".
db::Values published_row(std::string_view line) {
    std::vector<std::string> fields = fields_of(line);
    // A short line gets empty fields here, so that the indexes up to 3 are valid; whatever follows
    // the fourth field is dropped.
    fields.resize(4);
    const std::string package = text::left(fields[0], 20);
    const std::string version = text::left(fields[2], 7);

    Decimal size;
    // A size that cannot be read does not cost the row: the error is caught and `size` keeps its
    // initial value.
    attempt([&] { size = Decimal::leading(text::left(fields[3], 20)); });
    return {{"subor", file_of(package, version)},
            {"cverzia", version},
            {"wdatum", Formats().parse_date(text::left(fields[1], 10))},
            {"wsize", as_size(size)},
            {"cabsubor", package}};
}

/// False when the server, its folder or the file cannot be opened.
bool download_list(runtime::Runtime& runtime, const std::string& target) {
    ftp_internet ftp(runtime);
    ftp.lcserver = runtime.variables.text("e_updftp");
    ftp.lcusername = text::trim(runtime.variables.text("e_upduser"));
    ftp.lcpassword = text::trim(runtime.variables.text("e_updpass"));
    ftp.lcadresar = "www";
    ftp.lcpodadresar = "ver38";
    ftp.lcsource = "text.txt";
    ftp.lctarget = target;

    std::vector<RemoteEntry> start_directory;
    // The order matters: a blank server name ends the matter before any connection is tried. Of
    // the directory listing only the count is used, and an empty one counts as failure.
    if (text::is_blank(ftp.lcserver) || !ftp.ftpconect() || ftp.aftpdir(start_directory) == 0) return false;

    // A list that cannot be deleted must not pass for a new one.
    return attempt([&] { runtime.files.remove(target); }) && ftp.ftpgetfilesize() && ftp.ftpgetfile();
}

}  // namespace

bool overzie::zistiverzie() {
    db::Session& session = runtime_.session();

    runtime_.dialogs.notice("Vytvorenie tabuliek...");
    db::Cursor& modules = module_table(runtime_);
    db::Cursor& survey = session.create_cursor("appl", db::parse_fields(survey_fields));
    add_modules(survey, modules);
    for (const Program& program : common_programs) add(survey, program);

    runtime_.dialogs.notice("Zistenie inst. verzií...");
    // With "APPL" the file name is read from the current row, the same one that takes the result.
    for (const db::Row& row : survey.rows()) zistiverziu(row.text("subor"), "APPL");

    if (lftp) {
        runtime_.dialogs.notice("Zistenie FTP...");
        ftpverzie();
        // The merge goes by whether this cursor is open; the result of `ftpverzie` is not looked
        // at.
        if (const db::Cursor* published = session.find("_wwwverzie")) {
            runtime_.dialogs.notice("Zápis FTP...");
            merge(survey, *published);
        }
    }
    session.select("appl").top();
    return true;
}

void overzie::zistiverziu(std::string_view lcsubor, std::string_view cdaba) {
    db::Cursor& survey = runtime_.session()["appl"];
    const std::string name = cdaba.starts_with("APPL") ? survey.trimmed("subor") : text::trim(lcsubor);
    // Only the last part of the name is used, so the file is looked for directly in `cadresar`.
    const std::string path = host::path::join(text::trim(cadresar), host::path::name(name));
    const std::optional<host::FileStatus> file = runtime_.files.status(path);
    // Nothing has been written yet, so a missing file leaves the row as it was.
    if (!file || file->is_directory) return;

    if (text::contains_ignoring_case(survey.text("subor"), "EXE")) {
        const std::string version =
            host::read_version_resource(runtime_.files, path).value_or(host::VersionResource()).file_version;
        // Joins the first five characters, a dot and one character taken at position 5, seven in
        // all, which fits `iverzia`. A version too short for that is not written.
        if (!text::is_blank(text::mid(version, 5)))
            survey.set("iverzia", text::left(version, 5) + '.' + text::mid(version, 5, 1));
    }
    survey.set("isize", as_size(file->size));
}

// The cursor is created only once the list is on the disk. The text is decoded from the Windows
// code page before it is split into lines, and blank lines give no row.
bool overzie::ftpverzie() {
    const std::string list =
        text::lower(host::path::join(frame::getsystem(runtime_).getwintempdir(), "text.txt"));
    if (!download_list(runtime_, list) || !runtime_.files.is_file(list)) return false;

    db::Cursor& published =
        runtime_.session().create_cursor("_wwwverzie", db::parse_fields(published_fields));
    for (const std::string& line : text::lines(CodePage::windows().decode(runtime_.files.read(list)))) {
        if (!text::is_blank(line)) published.append(published_row(line));
    }
    published.top();
    return true;
}

}  // namespace virmo::backup
