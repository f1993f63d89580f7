/*
 * Asks the user to settle one update conflict and returns the choice as a number. `init` reads the
 * live row from the current work area and the received one from `zdroj`, and lists the fields
 * whose displayed values differ. Either button stores its number through `answer` and releases the
 * form, and `closing_value` hands that number to the caller.
 */
#include "backup/forms/e_aktkolizia.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "platform/gui/form.h"
#include "suite/forms/controls.h"

namespace virmo::backup {
namespace {

/// The update conflict dialog: shows how a received row differs from the live one and gives 2 to take it, 1
/// to keep the live one.
class e_aktkolizia : public gui::Form {
public:
    explicit e_aktkolizia(runtime::Runtime& runtime) : Form(runtime, "e_aktkolizia") {
        set_caption("Kolízia pri aktualizácii");
        setModal(true);
        // Cancelling and the default button both lead to keeping the live row, so a hasty key
        // press overwrites nothing.
        set_cancel_button(keep_);
        keep_.setDefault(true);
        differences_.setHeaderLabels({"Pole", "Súčasná hodnota", "Prijatá hodnota"});
        differences_.setRootIsDecorated(false);
        differences_.header()->setSectionResizeMode(QHeaderView::Stretch);

        // The controls are members, so they are destroyed before the base widget deletes its
        // remaining children; Qt does not delete them a second time.
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(&subject_);
        layout->addWidget(&differences_);
        layout->addLayout(suite::button_row({&take_, &keep_}));
        resize(560, 300);
    }

private:
    static constexpr int keep_live = 1, take_incoming = 2;

    bool init(Arguments arguments) override {
        const db::Cursor& live = session()[session().current_alias()];
        const std::string key = gui::text_argument(arguments, 0).value_or("");
        subject_.set_caption(fmt::format("Prišla novšia verzia záznamu {} tabuľky {}.",
                                         key.empty() ? "" : shown(session().evaluate(key)),
                                         text::upper(live.alias())));
        list_differences(live, session()["zdroj"]);
        return true;
    }

    void list_differences(const db::Row& live, const db::Row& incoming) {
        for (const auto& [field, value] : live.values()) {
            // Only fields that both rows have can be compared; one that is missing on either side
            // is not listed.
            if (!incoming.has(field)) continue;
            const std::string ours = shown(value);
            const std::string theirs = shown(incoming.value(field));
            // The comparison is of the trimmed, formatted texts, so values that look alike to the
            // user make no line. The tree owns the new item and deletes it.
            if (ours != theirs)
                new QTreeWidgetItem(&differences_, {gui::to_qt(field), gui::to_qt(ours), gui::to_qt(theirs)});
        }
    }

    std::string shown(const Value& value) const { return text::trim(runtime().formats.to_text(value)); }

    void answer(int choice) {
        // Set before the release, because `closing_value` reads it.
        answer_ = choice;
        release();
    }
    Value closing_value() const override { return answer_; }

    suite::lbllabel subject_;
    QTreeWidget differences_;
    suite::cmdcommandbutton take_{"&Prevziať", [this] { answer(take_incoming); }};
    suite::cmdcommandbutton keep_{"Po&nechať", [this] { answer(keep_live); }};
    // Closing without a button therefore gives 1, the live row stays.
    int answer_ = keep_live;
};

}  // namespace

void register_forms(runtime::Runtime& runtime) {
    gui::define_form<e_aktkolizia>(runtime, "e_aktkolizia");
}

}  // namespace virmo::backup
