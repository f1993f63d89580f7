/*
 * Shows and edits the numbering mask held in one row of a template table. Construction finds the
 * row, fills the inputs and connects them last; from then on each change passes through changed,
 * which refreshes the limits and the sample. A bound control writes the settings to the current
 * row there. On the catalogue the destructor writes them, unless the host's flag forbids it. The
 * column names depend on the series and on whether the control is bound, so reading and writing
 * both go through column.
 */
#include "accounting/forms/iniautcis.h"

#include <QStackedWidget>
#include <algorithm>

#include "frame/number_mask.h"
#include "frame/opendbf.h"
#include "frame/startapp.h"

namespace virmo::accounting {
namespace {

constexpr std::string_view catalogue_name = "dabacis";
constexpr int longest_sample = 10;
constexpr int most_digits = 99;

std::string token_help(const runtime::Runtime& runtime) {
    const bool is_accounting = frame::oapp_or_defaults(runtime).ctypapl == "U";
    return fmt::format(
        "Môžete použiť zástupné znaky :\r\n"
        "'rr','rrrr' - budú nahradené {}\r\n"
        "'mm' - budú nahradené mesiacom z dátumu zaúčtovania",
        is_accounting ? "nastaveným rokom spracovania" : "rokom z dátumu zaúčtovania");
}

bool lies_on_page(const QWidget& widget) {
    // True only for a direct child of a page in a stacked widget, which is also how Qt builds the
    // pages of a tab widget.
    const QWidget* page = widget.parentWidget();
    return page != nullptr && qobject_cast<const QStackedWidget*>(page->parentWidget()) != nullptr;
}

}  // namespace

iniautcis::iniautcis(runtime::Runtime& runtime, IniautcisProperties placed, std::optional<std::string> type)
    : IniautcisProperties(std::move(placed)),
      runtime_(runtime),
      session_(runtime.session()),
      bound_(type.has_value() || !is_on_catalogue()) {
    if (type) ctypobratu = std::move(*type);
    lay_out();
    // Loading comes before the inputs are connected, or filling them would call changed and write
    // half-loaded settings back to the row.
    load();
    refresh();
    connect_inputs();
}

iniautcis::~iniautcis() {
    // The spinner ends its editing while the members are being destroyed.
    Sppnul.disconnect(this);
    // Saving may have to open a table and can fail, and no exception may leave a destructor.
    if (is_on_catalogue()) runtime_.guarded([this] { save_to_catalogue(); });
}

void iniautcis::lay_out() {
    const int character = fontMetrics().horizontalAdvance('0');
    for (suite::txttextbox* box : {&Txtpred, &Txtza}) {
        box->setToolTip(gui::to_qt(token_help(runtime_)));
        box->setFixedWidth(11 * character);
    }
    Sppnul.setRange(0, most_digits);
    Txtpriklad.setReadOnly(true);
    Txtpriklad.setFocusPolicy(Qt::NoFocus);
    Txtpriklad.setMaxLength(longest_sample);
    Txtpriklad.setFixedWidth((longest_sample + 4) * character);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->addWidget(&Lbllabel1, 1);
    for (QWidget* member : std::initializer_list<QWidget*>{&Chkcizap, &Txtpred, &Lbllabel2, &Sppnul, &Txtza,
                                                           &Chkvpravo, &Txtpriklad}) {
        row->addWidget(member);
    }
    // Qt keeps an explicitly hidden child hidden when its parent is shown. Its state still counts
    // in the sample and in the settings.
    Chkvpravo.hide();
}

void iniautcis::connect_inputs() {
    Chkcizap.on_change = Chkvpravo.on_change = Txtpred.on_change = Txtza.on_change = [this] { changed(); };
    gui::on(Sppnul, &QSpinBox::valueChanged, *this, [this] { changed(); });
}

void iniautcis::load() {
    const db::AreaGuard area(session_);
    db::Cursor* table = session_.find(text::trim(culozhodn));
    if (table == nullptr) table = &frame::require_dbf(runtime_, culozhodn);

    // A bound control skips the search, so the table stays on the row that the host chose. On the
    // catalogue, a missing row is added under the alias in capitals.
    if (!bound_ && !find_catalogue_row(*table) && culozhodn.starts_with(catalogue_name)) {
        table->append({{"alias", text::upper(cmenodab)}});
    }
    if (!table->at_end()) show_row(*table);
}

void iniautcis::show_row(const db::Row& row) {
    for (const auto& [box, name] : {std::pair{&Txtpred, column("pred")}, {&Txtza, column("za")}}) {
        box->setMaxLength(row.schema()[name].width);
        box->set_value(text::trim_right(row.text(name)));
    }
    Chkcizap.setChecked(row.flag(column("autcis")));
    // At construction the spinner still has its full range here. Only refresh, which comes later,
    // cuts the value to the room beside the affixes.
    Sppnul.setValue(static_cast<int>(row.integer(column("pocnul"))));
    if (row.has(column("vpravo"))) Chkvpravo.setChecked(row.flag(column("vpravo")));
}

void iniautcis::changed() {
    // Must run before the settings are taken, because it may lower the number of digits.
    refresh();
    db::Cursor* table = session_.find(text::trim(culozhodn));
    // Fields that the template lacks are dropped. If the host has closed the table, nothing is
    // written.
    if (bound_ && table != nullptr) table->set(settings().known_to(table->schema()));
}

void iniautcis::refresh() {
    for (QWidget* input : std::initializer_list<QWidget*>{&Txtpred, &Txtza, &Sppnul}) {
        input->setEnabled(Chkcizap.isChecked());
    }
    const std::string affixes = text::trim(Txtpred.value()) + text::trim(Txtza.value());
    // With npocznakov 10, prefix FArr and suffix /mm take 7 characters and leave at most 3 digits;
    // a spinner at 5 drops to 3. Affixes longer than the whole number give 0, not a negative
    // limit.
    Sppnul.setMaximum(std::clamp(npocznakov - static_cast<int>(text::length(affixes)), 0, most_digits));

    const frame::NumberMask mask(Txtpred.value(), Txtza.value(), Sppnul.value(),
                                 Chkvpravo.isChecked() ? std::max(npocznakov, 0) : 0);
    Txtpriklad.set_value(mask.number(1));
}

void iniautcis::enabled_assign(bool vNewVal) {
    setEnabled(vNewVal);
    Chkcizap.setEnabled(vNewVal);
    // Has to come last: the prefix, suffix and digits stay disabled while Chkcizap is off, even
    // when the control as a whole is enabled.
    refresh();
}

void iniautcis::showEvent(QShowEvent* event) {
    // The labels and check boxes have no background of their own.
    setAutoFillBackground(!(runtime_.variables.flag("e_stylxp") && lies_on_page(*this)));
    QWidget::showEvent(event);
}

void iniautcis::save_to_catalogue() {
    // Another data session may be current when the control ends, so the one from its construction
    // is used.
    const runtime::SessionGuard own(runtime_, session_);
    const db::AreaGuard area(session_);
    // Without a flag from the host the settings are written. When the flag is false nothing is
    // written, but the catalogue is closed all the same.
    if (lcizapis == nullptr || *lcizapis) {
        db::Cursor* table = session_.find(catalogue_name);
        if (table == nullptr) {
            table = &frame::require_dbf(runtime_, catalogue_name, {.buffering = db::Buffering::none});
        }
        frame::read_anew(*table);
        // The row is searched again, since the cursor may have moved since loading. If it is gone,
        // nothing is written.
        if (find_catalogue_row(*table)) table->set(settings().set(column("prem"), cmenopola));
    }
    session_.close(catalogue_name);
}

bool iniautcis::is_on_catalogue() const {
    return text::equal_ignoring_case(text::trim_view(culozhodn), catalogue_name);
}

bool iniautcis::find_catalogue_row(db::Cursor& catalogue) const {
    const std::string alias = text::upper(text::trim_view(cmenodab));
    // The row's alias only has to begin with cmenodab: DOK also accepts a row with DOKLADY.
    return catalogue.find(
        db::where([&](const db::Row& row) { return row.trimmed("alias").starts_with(alias); }));
}

std::string iniautcis::column(std::string_view name) const {
    // Series 1 reads dokpred and series 2 inepred. Series 3 has othpred only when bound; on the
    // catalogue it shares inepred with series 2.
    return std::string(nportab == 1 ? "dok" : nportab == 3 && bound_ ? "oth" : "ine").append(name);
}

db::Values iniautcis::settings() const {
    return {{column("autcis"), Chkcizap.isChecked()},
            {column("pred"), Txtpred.value()},
            {column("za"), Txtza.value()},
            {column("pocnul"), Sppnul.value()},
            {column("vpravo"), Chkvpravo.isChecked()}};
}

}  // namespace virmo::accounting
