#pragma once

#include <string>

#include "platform/base/date.h"
#include "platform/base/decimal.h"

namespace virmo::accounting {

/// The settings and results of the numbering engine. All of them carry over from one record to the next.
struct AutcisProperties {
    std::string cdbpredloha = "dabacis";  ///< the template table; empty when the host sets the masks itself
    std::string cpolekey = "alias";       ///< its key field
    std::string ckey;                     ///< what the key of the template row begins with
    std::string cktore = "DI";            ///< the series that the template may switch on
    std::string ctypobratu;               ///< document type, by which reservations are grouped
    std::string cnacisdbf;                ///< the documents table, in which numbers are looked up

    bool lbldokpred = false;      ///< the host has fixed `dokpred`
    bool lhladajmax = false;      ///< go on from the highest number in use, not from the template's last
    bool lbloksiet = true;        ///< reserve the proposals
    bool lspatnakontrola = true;  ///< look each new number up in the documents table
    int casnuluj = 12'000;        ///< age in seconds at which the construction purges reservations; 0 never
    bool lprefrok = false;        ///< year tokens take `e_rok`
    Date datum;                   ///< what the date tokens take; today at the construction
    bool lsql = false;            ///< the company's data live on SQL Server

    // The document number.
    bool dokautcis = false;                   ///< the series is on
    std::string dokpred;                      ///< prefix
    std::string dokza;                        ///< suffix
    int dokpocnul = 0;                        ///< digits of the counter
    bool dokvpravo = false;                   ///< aligned to the right of its field
    std::string cdbfdoklad = "doklad";        ///< the field that receives it
    std::string poledokcislo = "dokpdoklad";  ///< the template's field with the last number
    std::string csdokcislo;                   ///< the last number
    std::string cndokcislo;                   ///< the proposed number
    Decimal ndokcislo;                        ///< its counter

    // The same for the other number.
    bool ineautcis = false;                   ///< the series is on
    std::string inepred;                      ///< prefix
    std::string ineza;                        ///< suffix
    int inepocnul = 0;                        ///< digits of the counter
    bool inevpravo = false;                   ///< aligned to the right of its field
    std::string cdbfine;                      ///< the field that receives it
    std::string poleinecislo = "inepdoklad";  ///< the template's field with the last number
    std::string csinecislo;                   ///< the last number
    std::string cninecislo;                   ///< the proposed number
    Decimal ninecislo;                        ///< its counter

    // The same for the third. Without `poleothcislo` it goes on from the highest number in use.
    bool othautcis = false;    ///< the series is on
    std::string othpred;       ///< prefix
    std::string othza;         ///< suffix
    int othpocnul = 0;         ///< digits of the counter
    bool othvpravo = false;    ///< aligned to the right of its field
    std::string cdbfoth;       ///< the field that receives it
    std::string poleothcislo;  ///< the template's field with the last number; empty for none
    std::string csothcislo;    ///< the last number
    std::string cnothcislo;    ///< the proposed number

    std::int64_t aktprimcislo = 0;  ///< number of the engine's reservation
    bool lnotblok = false;          ///< the last proposal took no freed reservation over
    bool lzmenaprefixu = false;     ///< a prefix or suffix has held a date token
};

/// Where the engine keeps one of its number series.
struct Series {
    using P = AutcisProperties;

    char letter;           ///< in `cktore`
    const char* head;      ///< of its template columns
    const char* reserved;  ///< its column in the reservation table

    bool P::*on;
    std::string P::*prefix;
    std::string P::*suffix;
    int P::*digits;
    bool P::*aligned;
    std::string P::*field;
    std::string P::*last_field;
    std::string P::*last;
    std::string P::*result;
    Decimal P::*counter;  ///< null when it keeps none

    std::string column(std::string_view name) const { return std::string(head).append(name); }

    static const Series document;
    static const Series other;
    static const Series third;
};

}  // namespace virmo::accounting
