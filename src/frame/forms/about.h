#pragma once

#include "platform/gui/form.h"
#include "suite/forms/controls.h"

namespace virmo::frame {

/// The About dialog. It may be opened with texts for the part of the program, the version, the build date and
/// the program's name. Without the first, it describes the running module as `e_zozapl` knows it.
class about : public gui::Form {
public:
    explicit about(runtime::Runtime& runtime);

    std::string cprogram = "VIRMO pre Windows";  ///< name of the program
    std::string cverzia = "vývoj";               ///< version
    std::string ccastprogramu;                   ///< part of the program
    std::string cdatumkomp = "nekompilované";    ///< build date

    suite::lbllabel lblprg;                                                    ///< shows the name
    suite::lbllabel lblverzia;                                                 ///< shows the version
    suite::lbllabel lblapp;                                                    ///< shows the part
    suite::lbllabel lbldatumkomp;                                              ///< shows the build date
    QLabel image1;                                                             ///< the picture
    suite::cmdcommandbutton cmdkoniec{"Koniec", [this] { request_close(); }};  ///< closes the dialog

private:
    bool init(Arguments arguments) override;
    bool query_unload() override;
    void unload() override { enable_menu_bar(true); }

    void add_web_link(QBoxLayout& column);
    const db::Row* running_module();
    void describe(const db::Row& module);
    void enable_menu_bar(bool enabled);
};

}  // namespace virmo::frame
