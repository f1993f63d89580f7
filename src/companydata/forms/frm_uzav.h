#pragma once

#include "companydata/o_instalaciafirmy.h"
#include "suite/forms/frm_vypocet.h"

namespace virmo::companydata {

/// The base of a module's period closing. It makes sure that nobody else is at work, asks, copies the
/// module's data into an archive, runs the derived form's `uzavapl`, and after a successful closing ends the
/// program.
class frm_uzav : public suite::frm_vypocet {
public:
    explicit frm_uzav(runtime::Runtime& runtime, std::string name = "frm_uzav");

    std::string capl = "S";             ///< letter of the module
    std::string cmesrok;                ///< the period: two digits of the year, two of the month
    std::string cdabakont = "doklady";  ///< the table that nobody else may have open
    std::string caktpath;               ///< the company's directory, with its backslash
    std::string cmenoadr;               ///< the archive directory
    std::string cdatabase;              ///< the company's database on SQL Server
    std::string cdatabarc;              ///< the archive database
    std::string ccaptionmess = "Uzávierka bola uskutočnená...";  ///< first line and title of the last message

    /// Makes the archive. The derived form names the modules in its `cktoreapl`.
    o_instalaciafirmy o_instal;

    bool run() override;

protected:
    /// The derived form's own checks, with their own messages. False stops the closing.
    virtual bool before_uzav() { return true; }
    /// The module's closing work, once the archive is made.
    virtual bool uzavapl() = 0;

    bool akcia() override;
    void akcia_after() override;

private:
    bool is_alone();
    bool make_archive();
    void return_to_company();
};

}  // namespace virmo::companydata
