#pragma once

#include "platform/gui/form.h"

namespace virmo::suite {

/// The base of the forms that work on a table. Every property is also exposed under its name. A class that
/// overrides `load` or `unload` calls the one here.
class frm_hlavni : public gui::Form {
public:
    frm_hlavni(runtime::Runtime& runtime, std::string name, gui::DataSession data = gui::DataSession::shared);

    std::string calias;                   ///< alias of the table
    std::string ckluc;                    ///< its key field
    std::string cdbfpoznamky;             ///< table of the notes on its rows
    std::string cdabafilter = "pompodm";  ///< the condition cursor
    std::string porder;                   ///< order of the rows in reports
    int ncisloreportu = 0;                ///< number of the chosen report
    db::RecordNumber nzaznam = 0;         ///< the row to come back to after another form or a command
    std::string cklhodnota;               ///< the key of that row
    bool grdrecordmark = false;           ///< the grid shows the record-mark column
    std::string helptopic;                ///< topic of the web help; empty for the form's name

    /// The exposed properties that are kept for each user, separated by ";". `load` restores them.
    std::string czozprop;
    std::string csekciaini;      ///< the name under which they are kept; empty for the form's
    bool lciautzapisini = true;  ///< `unload` saves them
    std::string cmenoformini;    ///< the form that edits them

    /// The options step: opens `cmenoformini` or, when the program has no such form, a plain list of the kept
    /// switches, and then saves the kept properties.
    virtual void do_moznosti();

protected:
    bool load() override;
    void unload() override;

private:
    std::string kept_name() const;
    void save_properties();
};

}  // namespace virmo::suite
