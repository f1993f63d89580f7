/*
 * Builds popup bars from a table and ties a colour option row to program variables. A menu fill
 * opens the table, turns its rows into actions and closes it again, so the actions may keep
 * nothing that belongs to the table. The option row works through hooks: a change of switch or
 * colour goes straight to the variables, and the constructor runs the same hooks to show the
 * starting state.
 */
#include "controls/forms/small_widgets.h"

#include <QColorDialog>
#include <QMenu>

namespace virmo::controls {

void shmenu::menu(QMenu& sklfun, int& poc) const {
    if (text::is_blank(cshdaba)) return;
    db::Session& session = runtime_.session();
    if (session.find("shmenu") == nullptr) session.open(text::trim(cshdaba), db::Sharing::shared, "shmenu");
    const Finally close([&] { session.close("shmenu"); });

    // The count goes up before its use: with `poc` at 3 on entry, two rows get 4 and 5, and 5 is
    // handed back.
    for (const db::Row& row : session["shmenu"].rows()) add_bar(sklfun, row, ++poc);
}

void shmenu::add_bar(QMenu& popup, const db::Row& row, int number) const {
    const auto evaluated = [&](const char* field) {
        const std::string expression = row.trimmed(field);
        return expression.empty() ? QString() : gui::to_qt(runtime_.session().evaluate(expression).text());
    };
    // In the suite's prompts "\<" marks the hot key, and "\-" is a separator.
    const QString prompt = evaluated("pad").replace("&", "&&").replace("\\<", "&");
    QAction& bar = *popup.addAction(prompt);
    bar.setSeparator(prompt == "\\-");
    bar.setStatusTip(evaluated("sprava"));
    bar.setData(number);

    const std::string action = row.trimmed("akcia");
    if (text::starts_ignoring_case(action, "ACTI")) {
        bar.setMenu(&popup_named_in(action));
    } else {
        // The command is captured by value because the table is closed long before the bar is
        // chosen.
        gui::on(bar, &QAction::triggered, [&runtime = runtime_, action] { runtime.execute(action); });
    }
}

QMenu& shmenu::popup_named_in(std::string_view action) const {
    const auto words = text::list_items(action, " ");
    const auto found = words.size() < 3 ? popups.end() : popups.find(words[2]);
    // Fewer than three words, or a third that is not in `popups`, ends the fill with an error.
    if (found == popups.end()) fail(Errc::unknown_name, "'{}' names no popup", action);
    return *found->second;
}

grdfarozn::grdfarozn(runtime::Runtime& runtime, std::string_view name)
    : cmdvyber([this] { choose_colour(); }) {
    setObjectName(gui::to_qt(name));
    shcolor.setFixedSize(48, 20);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(&chkozn, 1);
    layout->addWidget(&shcolor);
    layout->addWidget(&cmdvyber);

    expr::Variables& variables = runtime.variables;
    const std::string kind = text::right(name, 1);
    // The hooks are set before the first values are loaded, so that loading the colour also fills
    // the swatch.
    coznfarba1.on_assign = [this, &variables, kind](int colour) {
        shcolor.fill(colour);
        variables.set("coznfarba" + kind, colour);
    };
    chkozn.on_change = [this, &variables, kind] {
        variables.set("loznzaznam" + kind, chkozn.isChecked());
        cmdvyber.setEnabled(chkozn.isChecked());
    };

    chkozn.setText(gui::to_qt(variables.get("_coznt" + kind).text()));
    chkozn.setChecked(variables.get("loznzaznam" + kind).flag());
    coznfarba1 = value_as<int>(variables.get("coznfarba" + kind));
    // `setChecked` signals nothing when the state stays the same, so the hook is run by hand to
    // set the button.
    chkozn.on_change();
}

void grdfarozn::choose_colour() {
    const QColor chosen = QColorDialog::getColor(gui::colour_to_qt(coznfarba1), this, "Farba");
    // A cancelled dialog returns an invalid colour, and the old one stays.
    if (chosen.isValid()) coznfarba1 = gui::colour_from_qt(chosen);
}

frmapl::frmapl(runtime::Runtime& runtime) : gui::Form(runtime, "frmapl") {
    set_caption("Form");
    setEnabled(false);
    setWindowFlag(Qt::FramelessWindowHint);
}

}  // namespace virmo::controls
