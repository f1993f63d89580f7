#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// The suite's message box: outside Slovak, the text and the caption go through the translation `lncap`.
host::Button vmmessagebox(runtime::Runtime& runtime, std::string ctext, int cobr = host::box::ok,
                          std::string ccaption = {}, std::optional<host::Milliseconds> ntimeout = {});

/// Whether a date counts as empty: blank, null, or 1 January 1900, which is SQL Server's empty date.
bool emptydat(const Value& lddatum);

/// Sets the VAT rates `dph1`, `dph2`, `dph3`, `dph1a` and `dph1s` for a date or a year; without either, for
/// `e_rok`. The region is by default `e_region`. The rates stay when `dphsadzby` has no such row.
void e_dphset(runtime::Runtime& runtime, const Value& lddatzdpln = {}, std::string_view lcregion = {});

/// The whole part of an amount rounded to hundredths: empty for 0, "-0" between -1 and 0.
std::string u_convinttostr(const Decimal& ncislo);
/// The hundredths of an amount in two digits, without a sign. With `beznul` the amount 0 gives no text.
std::string u_convdestostr(const Decimal& ncislo, bool beznul = false);

/// The trimmed text as the content of an element in a UTF-8 XML file.
std::string e_strconvutf8(std::string_view lcvyraz);
/// As above with `lutf8`; otherwise the trimmed text as `q_winxasc` converts it, without its accents.
std::string e_strconvutf8(runtime::Runtime& runtime, std::string_view lcvyraz, bool lutf8);

/// The list `cretpov` with one more item. The delimiter "CRLF" stands for a line end.
std::string addtostring(std::string_view cretadd, std::string_view cretpov, std::string_view cdelim = ",");

/// The IBAN, in groups of four, of a Slovak account written "19-123457/0900" or with its bank code apart;
/// empty for an account that has none. For a bank code alone, the bank's BIC as `banky` stores it.
std::string e_convucettoiban(runtime::Runtime& runtime, std::string_view lcucet,
                             std::string_view lckodb = {});

}  // namespace virmo::frame
