#pragma once

#include "platform/gui/form.h"
#include "printing/forms/file_entry.h"
#include "suite/forms/controls.h"

namespace virmo::printing {

/// Exports a report over the current work area into a PDF file and, given an address, hands the file to the
/// desktop's mail program. It is opened with the definition, the file, the address and the description, and
/// shows itself, modal, only when it was given no file.
class e_repoexpnew : public gui::Form {
public:
    explicit e_repoexpnew(runtime::Runtime& runtime);

private:
    bool init(Arguments arguments) override;

    std::string path() const;
    void accept_entries();
    void write_and_mail();
    void mail(const std::string& address);

    std::string definition_;
    std::string description_;
    std::string alias_;

    suite::txttextbox file_;
    suite::cmdvyber folder_{[this] { choose_folder_for(runtime(), file_, path(), caption()); }};
    suite::txttextbox address_;
    suite::cmdcommandbutton export_{"&Exportovať", [this] { accept_entries(); }};
    suite::cmdcommandbutton cancel_{"Zrušiť", [this] { release(); }};
};

}  // namespace virmo::printing
