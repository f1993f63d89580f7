#pragma once

#include "platform/base/object.h"

namespace virmo::frame {

/// The properties of the application object.
struct AppProperties {
    // The application.

    std::string caktappl;                 ///< its name
    std::string ctypapl;                  ///< its type letter, set by the log-in form
    std::string caktdbc;                  ///< its database container
    std::string cappmenu;                 ///< its menu program
    std::string ccaption;                 ///< caption of the main window
    std::string caktver_cis = "5.0.1.1";  ///< version of the running program
    Date caktver_dat;                     ///< date of the running program's file
    std::string cdabaini;                 ///< definition table of `zapisini`; not the variable of this name
    bool lshutdown = false;               ///< the last `koniec` was a forced end

    // The user.

    std::string cusername;       ///< log-in name, which names the profile directory; empty before log-in
    std::string cuzivatel;       ///< display name
    std::string cuserloginname;  ///< the name in the session log
    std::string idlogin;         ///< id of this session; empty in a program that never logs in

    // The company.

    std::string caktfirma;  ///< its key: the name of its directory and of its server database
    std::string caktadr;    ///< current data directory
    bool larchiv = false;   ///< the application works on an archive of closed periods
    Date ducto_zac;         ///< first day of the accounting period
    Date ducto_kon;         ///< last day of the accounting period

    int npmfa = 24;      ///< width of an invoice number
    int npmpartner = 4;  ///< width of a partner code
    int npmstrd = 3;     ///< width of a cost centre
    int npmucet = 6;     ///< width of an account
    int npmsklcis = 6;   ///< width of a stock card number
    int npmobjcis = 20;  ///< width of an order number
    int npmkluc = 20;    ///< width of a stock movement key
    int npmskup = 5;     ///< width of a stock group

    // The company's SQL Server.

    bool lsql = false;                      ///< the company's data live there
    std::string sqlserver;                  ///< address
    std::string sqluser;                    ///< login
    std::string sqlpassword;                ///< password of the login
    std::string sqldatabaza;                ///< database
    bool sqlwinaut = false;                 ///< connect as the operating system's user
    int sqlhndl = 0;                        ///< first connection; 0 for none
    int sqlhndl2 = 0;                       ///< second connection; 0 for none
    std::string sql_client = "SQL Server";  ///< ODBC driver

    // The machine.

    std::string cwinusername;         ///< the operating system's user
    std::string cwinmachinename;      ///< computer name
    std::string cwindefaultprinter;   ///< default printer
    std::string cwintempadr;          ///< temporary directory, with its backslash
    std::string cdirhwprofil;         ///< this machine's directory in the installation
    bool lhwprofily = true;           ///< the machine's settings lie there, not in the system directory
    std::string csysfont;             ///< face of the desktop's message font
    int nsyspruh = 0;                 ///< the desktop's highlight colour
    std::string cwinfont = "Tahoma";  ///< face of the grids' font
    int nwinpruh = 16744448;          ///< highlight colour of grid rows, red in the low byte
    std::string cpovkodkl;            ///< id of the regional keyboard layout
    std::string cdefaeng;             ///< id of the English keyboard layout
    bool lkeyenswitch = true;         ///< the keyboard layout may be switched

    // Help.

    std::string chelpfile;  ///< help file
    std::string chelpdir;   ///< where the web help lies
    bool lwebhelp = false;  ///< there is a viewer for the web help

    // Kept for the suite's forms; the library does not read them.

    std::string cmenu;                            ///< menu
    std::string cpristprava;                      ///< access rights
    std::string cdbpravo;                         ///< rights to tables
    std::string caplpravo;                        ///< rights within the application
    std::string cvynpravo = "partner,s_vozidlo";  ///< tables exempt from the rights
    std::string cmenofirmy;                       ///< name of the company
    std::string clocpole;                         ///< field that tells locations apart
    std::string clocvalue;                        ///< its value here
    std::string caktloc;                          ///< current location
    std::string caktarchiv;                       ///< current archive
    std::string cuserinicname;                    ///< the user's initials
    std::string cusersklad;                       ///< the user's warehouse
    std::string cuseremail;                       ///< the user's e-mail address
    std::string cusertelefon;                     ///< the user's phone number
    std::string cuser_sign;                       ///< the user's signature
    std::string cuser_img;                        ///< the user's photo
    std::string cuseridobjtyp;                    ///< the user's type of orders
    std::string csqltype = "MS";                  ///< make of the SQL server
    std::string clang_en = "Anglický";            ///< display name of English
    std::string clang_de = "Nemecký";             ///< display name of German
    std::string clang_it = "Taliansky";           ///< display name of Italian
    int errflag = 0;                              ///< error flag
    int nerrorcode = 0;                           ///< last error number
    int sqlhndlext = 0;                           ///< connection to an outside database
    bool lprvystart = true;                       ///< first start
    bool lusertermsc = false;                     ///< the user works on a terminal server
    bool larchivopen = false;                     ///< an archive is open

protected:
    /// Makes each of them a property of the object under its own name.
    void expose_on(Object& object);
};

}  // namespace virmo::frame
