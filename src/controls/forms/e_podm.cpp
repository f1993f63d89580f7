/*
 * Offers the conditions of a code list as rows of a grid and writes what the user confirms into
 * the condition cursor. `init` opens the cursor and passes each visible condition to `offer`,
 * which adds period fields, or an operator and a value, as the condition needs. `confirm` goes
 * over the lines twice, first to check and then to store, so one faulty line keeps the others from
 * being written too. The constructor settles the cursor's alias, which `init` and `conditions()`
 * rely on.
 */
#include "controls/forms/e_podm.h"

#include <QGridLayout>

#include "controls/conditions.h"
#include "controls/host_form.h"
#include "frame/helpers.h"

namespace virmo::controls {
namespace {

constexpr std::string_view operators[] = {"=", "<>", ">", ">=", "<", "<="};

/// The tree may have taken over the row that a code began with.
db::Where row_of(const ConditionDefinition& definition) {
    // Both `offer` and `store` look the row up this way, so what is shown and what is changed are
    // the same row.
    return db::where("kod", definition.code().code) && db::where("tree", false);
}

}  // namespace

e_podm::e_podm(runtime::Runtime& runtime) : Form(runtime, "e_podm"), grid_(new QGridLayout) {
    if (const runtime::Form* opener = runtime.active_form()) {
        cdabafilter_ = text_property(*opener, "cdabafilter").value_or(cdabafilter_);
    }
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid_);
    column->addStretch();
    column->addLayout(suite::button_row({&confirm_, &cancel_}));
    confirm_.setDefault(true);
    set_caption("Podmienky výberu");
    setModal(true);
}

bool e_podm::init(Arguments arguments) {
    open_conditions(session(), cdabafilter_);
    for (const std::string& entry : text::list_items(gui::text_argument(arguments, 0).value_or(""))) {
        const auto definition = ConditionDefinition::find(runtime(), ConditionCode(entry));
        // Codes without a definition are passed over, so the list may name conditions that get no
        // line.
        if (definition && !definition->code().hidden) offer(*definition);
    }
    if (lines_.empty())
        grid_->addWidget(new suite::lbllabel("Tento pohľad nemá žiadne voliteľné podmienky."));
    return true;
}

void e_podm::offer(ConditionDefinition definition) {
    const int row = static_cast<int>(lines_.size());
    // The grid and the lambda below keep addresses inside this line. A `std::list` leaves its
    // elements in place when it grows; a vector would not.
    Line& line = lines_.emplace_back(std::move(definition));
    const std::optional<db::Row> present = conditions().first(row_of(line.definition));
    const bool mandatory = line.definition.code().mandatory;

    // Without a stored row only a mandatory condition starts ticked.
    line.applied.setChecked(mandatory || (present && present->flag("pouzit")));
    line.applied.setEnabled(!mandatory);
    // `store` ignores what is typed in an unticked line, so a change in either field ticks it.
    line.value.on_change = line.last_day.on_change = [&line] { line.applied.setChecked(true); };
    grid_->addWidget(&line.applied, row, 0);
    if (line.definition.is_period()) offer_period(line, row);
    if (line.definition.takes_value()) offer_value(line, row, present);
}

void e_podm::offer_period(Line& line, int row) {
    line.value.set_value(runtime().formats.date_text(runtime().variables.date("zac_ob")));
    line.last_day.set_value(runtime().formats.date_text(runtime().variables.date("kon_ob")));
    grid_->addWidget(new suite::lbllabel("od"), row, 1, Qt::AlignRight);
    grid_->addWidget(&line.value, row, 2);
    grid_->addWidget(new suite::lbllabel("do"), row, 3);
    grid_->addWidget(&line.last_day, row, 4);
    line.value.setAccessibleName("od");
    line.last_day.setAccessibleName("do");
}

void e_podm::offer_value(Line& line, int row, const std::optional<db::Row>& present) {
    const ConditionDefinition& definition = line.definition;
    const std::string chosen = present ? present->trimmed("operator") : definition.default_operator();
    for (const std::string_view each : operators) line.operator_.add_item(each, each);
    // A stored operator outside the six is added as a seventh entry, so that it can still be
    // selected.
    if (std::ranges::count(operators, chosen) == 0) line.operator_.add_item(chosen, chosen);
    line.operator_.set_value(chosen);

    const std::string entered = present ? present->trimmed("hodnota") : "";
    // A blank stored value gives way to the default, even when the row exists.
    line.value.set_value(entered.empty() ? definition.text_of(definition.default_value()) : entered);
    line.value.setMaxLength(conditions().schema()["hodnota"].width);
    line.value.setAccessibleName(line.applied.text());
    grid_->addWidget(&line.operator_, row, 1);
    grid_->addWidget(&line.value, row, 2, 1, 3);
}

// Checks run in order and the first fault wins. With 10 May as first day and 9 May as last, the
// last day is returned; equal days pass.
QWidget* e_podm::faulty_field(Line& line) const {
    if (!line.applied.isChecked()) return nullptr;
    if (line.definition.takes_value() && !line.definition.typed(line.value.value())) return &line.value;
    if (!line.definition.is_period()) return nullptr;
    if (Value(day_in(line.value)).is_empty()) return &line.value;
    return day_in(line.last_day) < day_in(line.value) ? &line.last_day : nullptr;
}

void e_podm::confirm() {
    for (Line& line : lines_) {
        if (QWidget* field = faulty_field(line)) {
            frame::vmmessagebox(runtime(), "Nesprávna hodnota podmienky: " + line.definition.name(),
                                host::box::warning, "Upozornenie");
            return field->setFocus();
        }
    }
    for (const Line& line : lines_) store(line);
    release();
}

void e_podm::store(const Line& line) {
    const ConditionDefinition& definition = line.definition;
    // Must come before the `set` calls below, which change the row found here.
    const bool present = conditions().find(row_of(definition));
    if (!line.applied.isChecked()) {
        // Only the flag is cleared, so the operator and value stay in the row and are offered
        // again next time.
        if (present) conditions().set("pouzit", false);
        return;
    }
    if (definition.is_period()) {
        runtime().variables.set("zac_ob", day_in(line.value));
        runtime().variables.set("kon_ob", day_in(line.last_day));
    }

    db::Values condition = definition.condition().known_to(conditions().schema());
    condition.set("pouzit", true).set("cidefault", definition.code().inserted);
    if (definition.takes_value()) {
        // `typed` is dereferenced untested. This holds only because `confirm` has passed every
        // line through `faulty_field` first.
        for (const auto& [field, value] :
             definition.texts(line.operator_.value(), *definition.typed(line.value.value()))) {
            condition.set(field, value);
        }
    }
    present ? conditions().set(condition) : conditions().append(condition);
}

}  // namespace virmo::controls
