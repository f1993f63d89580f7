#pragma once

#include <optional>
#include <string>

#include "platform/base/decimal.h"

namespace virmo::accounting {

/// The suite calls them "ODB" and "DOD".
enum class Side { issued, received };

/// The amounts and accounts of the document that a form wants posted. In the names, 5 stands for the first
/// VAT rate and 23 for the second, whatever they are.
struct Posting {
    Side vstup = Side::issued;         ///< side of the document
    Decimal pcenacel;                  ///< total with VAT, in home currency
    Decimal pdevcena;                  ///< total in the foreign currency
    Decimal p_dan5;                    ///< VAT as the form computed it; afterwards, as it was posted
    Decimal p_dan23;                   ///< the same at the second rate
    Decimal p_dan5pr;                  ///< VAT in place of the VAT record's, when `p_dan23pr` is set
    std::optional<Decimal> p_dan23pr;  ///< the same at the second rate
    Decimal p_dan5dev;                 ///< VAT in the foreign currency
    Decimal p_dan23dev;                ///< the same at the second rate
    std::string pucet;                 ///< account of the debit line
    std::string psuvucet;              ///< account of the credit line
    std::string pnazov;                ///< text of both
    std::string pnazovcj1;             ///< that text in the language `cjazyk1`
    std::string pnazovcj2;             ///< and in `cjazyk2`
    std::string pmena;                 ///< currency
    int dphdf = 0;                     ///< VAT deduction mode; above 1 the VAT was left unclaimed
};

}  // namespace virmo::accounting
