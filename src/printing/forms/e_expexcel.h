#pragma once

#include "platform/gui/form.h"
#include "printing/forms/file_entry.h"
#include "suite/forms/controls.h"

namespace virmo::printing {

/// Exports the rows that the opener's `calias` names into a worksheet, XML, table or CSV file. It is opened
/// with the fields to export as a comma list, "ALL" for all of them, and asks, modal, for the file and its
/// kind; the export ends with a message of its own.
class e_expexcel : public gui::Form {
public:
    explicit e_expexcel(runtime::Runtime& runtime);

private:
    bool init(Arguments arguments) override;

    std::string path() const;
    void write();

    std::string alias_;
    std::string fields_;

    suite::txttextbox file_;
    suite::cmdvyber folder_{[this] { choose_folder_for(runtime(), file_, path(), caption()); }};
    suite::cbocombobox kind_;
    suite::cmdcommandbutton export_{"&Exportovať", [this] { write(); }};
    suite::cmdcommandbutton cancel_{"Zrušiť", [this] { release(); }};
};

}  // namespace virmo::printing
