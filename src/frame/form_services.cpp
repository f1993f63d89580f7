// What forms, menus and the toolbar ask of the application object: help, other forms, packing, date settings.

#include "frame/helpers.h"
#include "frame/startapp.h"
#include "platform/db/variable_file.h"

namespace virmo::frame {

namespace {

constexpr std::string_view environment_file = "envstart.mem";

constexpr std::pair<DateStyle, std::string_view> date_styles[] = {
    {DateStyle::german, "GERMAN"},
    {DateStyle::british, "BRITISH"},
    {DateStyle::american, "AMERICAN"},
    {DateStyle::ansi, "ANSI"},
};

std::string help_topic(const runtime::Form* form) {
    if (form == nullptr) return {};

    std::string topic;
    if (const Value own = form->property("helptopic").value_or(Value()); own.is_text()) {
        topic = own.is_empty() ? form->name() : own.text();
    }
    const Value context = form->property("helpcontextid").value_or(Value());
    return topic.empty() && context.is_number() ? context.number().rounded(0).to_string() : topic;
}

}  // namespace

void startapp::do_message(std::string_view cform, const std::optional<Value>& cpar1) {
    runtime_.open_form(cform, cpar1 ? std::vector{*cpar1} : std::vector<Value>());
}

void startapp::about() {
    runtime_.open_form("about");
}

void startapp::aktivujhelp(const std::optional<std::string>& lchelpfile) {
    const std::string name = text::trim(lchelpfile.value_or(chelpfile));
    runtime_.screen.help_file = name.empty() ? "" : runtime_.files.find(name).value_or("");
}

void startapp::gowebhelp(std::optional<std::string> lcpage) {
    runtime_.run_program("ehelpweb", {lcpage ? *lcpage : help_topic(runtime_.active_form())});
}

bool startapp::pakujkontrola() {
    const db::Cursor* table = runtime_.session().current();
    if (table == nullptr) return false;

    const std::int64_t marked =
        table->count(db::with_deleted() && db::whole_table() && db::where(&db::Row::deleted));
    const std::string question = fmt::format("Skutočne vymazať označené záznamy (počet: {}) ?", marked);
    if (runtime_.has_form("pakujkontrola"))
        return runtime_.open_form("pakujkontrola", {question}) == Value(true);

    // Without forms there is nowhere to show the rows, so only Yes and No remain.
    constexpr int flags = host::box::yes_no + host::box::warning + host::box::second_default;
    return vmmessagebox(runtime_, question, flags, "Pakovanie tabuľky") == host::Button::yes;
}

void startapp::pakuj(bool ciotazka) {
    db::Session& session = runtime_.session();
    const db::Cursor* table = session.current();
    if (table == nullptr || table->kind() != db::CursorKind::table) return;
    if (ciotazka && !pakujkontrola()) return;

    const std::string path = table->path();
    const std::string alias = table->alias();
    session.close(alias);
    const Finally reopen([&] {
        session.open(path, db::Sharing::shared, alias);
        session.select(alias);
    });

    std::unique_ptr<db::Cursor> alone;
    if (!attempt([&] { alone = session.open_private(path, db::Sharing::exclusive); })) return;
    const host::Notice notice(runtime_.dialogs, "Prebieha 'pakovanie' tabuľky. Čakajte...");
    alone->pack();
}

void startapp::saveenv() {
    db::SavedVariables saved{{"lcentury", Value(runtime_.formats.century)}};
    for (const auto& [style, name] : date_styles) {
        if (style == runtime_.formats.date_style) saved.emplace("cdate", Value(name));
    }
    db::save_variables(runtime_.files, environment_file, saved);
}

void startapp::restoreenv() {
    if (!runtime_.files.is_file(environment_file)) return;

    const auto saved =
        db::saved_or<std::string>(db::load_variables(runtime_.files, environment_file), "cdate", "");
    for (const auto& [style, name] : date_styles) {
        if (name == saved) runtime_.formats.date_style = style;
    }
}

}  // namespace virmo::frame
