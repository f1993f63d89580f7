#pragma once

#include <QListWidget>

#include "platform/gui/form.h"
#include "printing/otlac.h"
#include "suite/forms/controls.h"

namespace virmo::printing {

/// The report selection, modal. It is opened with a report group and the table of the report list, and offers
/// the entries whose `skupina` is that group (all of them for a blank one). The data, the filter, the order
/// and the variant are those of the form that opened it, which data methods reach as its member `oform`.
class e_reposa : public gui::Form {
public:
    explicit e_reposa(runtime::Runtime& runtime);

private:
    bool init(Arguments arguments) override;
    void unload() override;

    void take_from_opener();
    void offer(const db::Cursor& entries, const std::string& group);
    /// Puts the list on the chosen entry and selects the opener's data.
    void go_to_choice();
    void enable_buttons();
    /// A button's action: an operation of the service on the chosen entry.
    std::function<void()> doing(std::function<void()> operation);

    otlac service_;
    std::string crepodaba_;  ///< the table of the report list, the property `crepodaba`
    int variant_ = 1;        ///< the opener's `ncisloreportu`: which variant of an entry runs

    QListWidget entries_;
    suite::cmdcommandbutton print_{"&Tlač", doing([this] { service_.tlac(); })};
    suite::cmdcommandbutton preview_{"&Náhľad", doing([this] { service_.tlpreview(); })};
    suite::cmdcommandbutton export_{"&PDF", doing([this] { service_.tlexport(); })};
    suite::cmdcommandbutton browse_{"Ú&daje", doing([this] { service_.prehlad(); })};
    suite::cmdcommandbutton edit_{"&Upraviť", doing([this] { service_.modirepo(true); })};
    suite::cmdcommandbutton revert_{"&Originál", doing([this] { service_.modizrus(); })};
    suite::cmdcommandbutton close_{"Zavrieť", [this] { release(); }};
};

}  // namespace virmo::printing
