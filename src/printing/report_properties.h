#pragma once

#include <string>

#include "platform/base/decimal.h"
#include "platform/base/observed.h"

namespace virmo::printing {

/// The properties of the report service. An operation leaves its results in them for its next step, and
/// nothing is reset between two calls.
struct ReportProperties {
    // Set by the host.

    std::string reports = "reports";           ///< alias of the report list
    std::string crepoapp = "UKVAL";            ///< name of the reports application
    bool ltlactmpreport = false;               ///< the definitions live in it, and temporary copies run
    bool ldirect = false;                      ///< the named definition runs without the list and its data
    bool lgraf = false;                        ///< the definition and the data were prepared before
    bool ltvordata = true;                     ///< the data are built, not only the report variables
    std::string cdbc;                          ///< database in which a source table is opened
    std::string cpovaliasbrowser;              ///< second argument of data programs and methods
    bool llabels = false;                      ///< labels are printed from the cursor `_tllabels`
    int nlabelsdruh = 1;                       ///< copies of each label
    bool lqrrand = false;                      ///< labels are taken by a plain query, without copies
    bool lciprompt = true;                     ///< the print dialog is shown
    std::string cwinprintername;               ///< the printer to use without the dialog
    bool ltlacdos = false;                     ///< print in text mode
    bool ltldosexform = true;                  ///< text mode goes through the form `e_dostlac`
    Observed<int> ncopies{1};                  ///< copies to print
    std::string cformexport = "e_repoexpnew";  ///< the form that exports or mails a report
    std::string email_type;                    ///< kind of e-mail, for that form

    // Taken from the active form where it has them.

    int ncisloreportu = 1;  ///< which of an entry's variants runs, 1 to 6
    std::string calias;     ///< alias of the host's data
    std::string pfilter;    ///< condition that the rows must meet
    std::string porder;     ///< their order

    // The report and its entry in the list.

    std::string creport;            ///< name of the report
    std::string creporttype = "R";  ///< "L" for labels
    std::string cextrepo = "FRX";   ///< extension that the lookup searches
    std::string cpopisrepo;         ///< description
    bool lrpbh9 = false;            ///< it runs under the listener `vmreport`
    bool lpovposunvert = false;     ///< it takes a vertical shift
    bool lzakazwhere = false;       ///< its queries do not get the filter

    // The lookup.

    std::string cregion;                    ///< region whose language versions are searched
    std::string creport_cj;                 ///< name of the language version
    bool lpreklad = true;                   ///< no language version was found, so the labels need translating
    std::string cadrmodirepo = "USERREPO";  ///< folder of the modified copies, in the installation
    bool lexisthwrepo = false;              ///< this machine has a copy of the name searched last
    bool lexistmodifrepo = false;           ///< there is a modified copy of it
    std::string cskreport;                  ///< path or file name of the definition that will run
    std::string ctmpreport;                 ///< path of the temporary copy, while there is one
    std::string ctmprepofrt;                ///< path of its memo companion
    bool lciok = false;                     ///< the operation may go on
    bool lcitlac = false;                   ///< something was printed, so preparing data also looks up
    bool lvytvorprostredie = false;         ///< the data come from the entry, not from the form

    // The data.

    std::string whereclause;      ///< "WHERE " and the filter, or empty
    std::string orderbyclause;    ///< "ORDER BY " and the order, or empty
    std::string forclause;        ///< "FOR " and the filter when the form's own data are printed
    std::string ctlalias;         ///< alias of the data cursor; empty for the form's own data
    std::string cpovalias;        ///< alias that was selected before the preparation
    std::int64_t npovzaznam = 0;  ///< its record number then
    bool ldataok = false;         ///< the data are ready
    std::string ccursorzavri;     ///< comma list of the data cursors, closed when the service ends

    // The last print.

    bool lprinttoxps = false;              ///< it went into an XPS file
    std::string cxpsdir = "C:\\XPSPRINT";  ///< folder of those files
    bool lzakazuprfrx = false;             ///< the definition's printer settings were left alone
    bool lzmcopies = false;                ///< the host has changed `ncopies`

    // The margins, in ten-thousandths of an inch.

    Decimal norigoffset;   ///< the unshifted left position
    Decimal nposunoffset;  ///< horizontal shift from it
    Decimal nposunvert;    ///< vertical shift of the fields
};

}  // namespace virmo::printing
