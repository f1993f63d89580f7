#pragma once

#include <list>

#include "controls/condition_definition.h"
#include "platform/gui/form.h"
#include "suite/forms/controls.h"

class QGridLayout;

namespace virmo::controls {

/// The modal condition dialog. Its argument is a condition code list, and it offers a line for each condition
/// of that list that is not hidden. What the user confirms goes into the condition cursor of the form that
/// opened it; the dates of a period condition become the working period.
class e_podm : public gui::Form {
public:
    explicit e_podm(runtime::Runtime& runtime);

protected:
    bool init(Arguments arguments) override;

private:
    struct Line {
        explicit Line(ConditionDefinition defined)
            : definition(std::move(defined)), applied(definition.name()) {}

        ConditionDefinition definition;
        suite::chkcheckbox applied;
        suite::cbocombobox operator_;
        /// Also the first day of a period.
        suite::txttextbox value;
        suite::txttextbox last_day;
    };

    void offer(ConditionDefinition definition);
    void offer_period(Line& line, int row);
    void offer_value(Line& line, int row, const std::optional<db::Row>& present);
    /// Null when all that is typed in the line can be used.
    QWidget* faulty_field(Line& line) const;
    Date day_in(const suite::txttextbox& field) const { return runtime().formats.parse_date(field.value()); }
    void confirm();
    void store(const Line& line);

    db::Cursor& conditions() const { return session()[cdabafilter_]; }

    /// The alias of the condition cursor; the opener's `cdabafilter` when it has one.
    std::string cdabafilter_ = "pompodm";
    std::list<Line> lines_;
    QGridLayout* grid_;
    suite::cmdcommandbutton confirm_{"Použiť", [this] { confirm(); }};
    suite::cmdcommandbutton cancel_{"Storno", [this] { release(); }};
};

}  // namespace virmo::controls
