/*
 * Holds the constant tables that tie the field names of the tax forms to a source, a rule and a
 * condition. A writer walks a table from top to bottom, so the order of the entries is the order
 * of the fields in the output. An entry whose condition fails still writes its field, but empty. A
 * source is looked up as a column of the row first and as a runtime variable second, except under
 * `literal` and `company_name`.
 */
#include "printing/payroll_fields.h"

namespace virmo::printing::payroll {

using enum Rule;
using enum When;

// clang-format off
constexpr Field report_employee_fields[] = {
    {"1a", "_rc_a"},
    {"1b", "_rc_b"},
    {"1c", "_dn_d"},
    {"1d", "_dn_m"},
    {"1e", "_dn_r"},
    {"2a", "_priez", escaped},
    {"2b", "_meno", escaped},
    {"2c", "_ulica", escaped},
    {"2d", "_cislo", escaped},
    {"2e", "_psc", escaped},
    {"2f", "_obec", escaped},
    {"2g", "_stat", escaped},
    {"2h", "_kod_stat", escaped},
};
// A constexpr object has internal linkage by default; the extern declaration in the included
// header is what makes these spans visible to the writers. They point into the static arrays, so
// they stay valid for the whole run.
constexpr Fields report_employee = report_employee_fields;

// The month entries carry no condition, so they are copied even from a row without a birth number.
// The other entries are then written empty, which keeps a zero amount from appearing in a slot
// that names nobody.
constexpr Field report_section_3_fields[] = {
    {"3a", "_uhrnpr_c", number, identified},
    {"3ad", "_uhrnpr_d", text, identified},
    {"3b", "_dohoda_c", number, identified},
    {"3bd", "_dohoda_d", text, identified},
    {"4", "_mes_1_12"},
    {"4-01", "_mes_01"},
    {"4-02", "_mes_02"},
    {"4-03", "_mes_03"},
    {"4-04", "_mes_04"},
    {"4-05", "_mes_05"},
    {"4-06", "_mes_06"},
    {"4-07", "_mes_07"},
    {"4-08", "_mes_08"},
    {"4-09", "_mes_09"},
    {"4-10", "_mes_10"},
    {"4-11", "_mes_11"},
    {"4-12", "_mes_12"},
    {"5a", "_socpoi_c", number, identified},
    {"5ad", "_socpoi_d", text, identified},
    {"5b", "_zdrpoi_c", number, identified},
    {"5bd", "_zdrpoi_d", text, identified},
    {"6", "_zrazpr_c", number, identified},
    {"6d", "_zrazpr_d", text, identified},
    {"7az", "_danbon_z", text, identified},
    {"7a", "_danbon_c", number, identified},
    {"7ad", "_danbon_d", text, identified},
    {"7b", "_pocdeti", number, identified},
    {"8a", "_nezdcast", text, identified},
    {"8b", "_pocmes", number, identified},
};
constexpr Fields report_section_3 = report_section_3_fields;

// Field names are reused between the sections with other meanings: `6` takes `_zrazpr_c` in
// section 3 and `_zrazdan_c` here. A list therefore belongs to one section's table and cannot
// stand in for the other. Here every entry depends on the birth number.
constexpr Field report_section_4_fields[] = {
    {"3a", "_uhrnpr_c", number, identified},
    {"3ad", "_uhrnpr_d", text, identified},
    {"3b", "_dohoda_c", number, identified},
    {"3bd", "_dohoda_d", text, identified},
    {"3c", "_prij_c", number, identified},
    {"3cd", "_prij_d", text, identified},
    {"4a", "_socpoi_c", number, identified},
    {"4ad", "_socpoi_d", text, identified},
    {"4b", "_zdrpoi_c", number, identified},
    {"4bd", "_zdrpoi_d", text, identified},
    {"5", "_nezdan_c", number, identified},
    {"5d", "_nezdan_d", text, identified},
    {"6", "_zrazdan_c", number, identified},
    {"6d", "_zrazdan_d", text, identified},
    {"7a", "_nezdman_c", number, identified},
    {"7ad", "_nezdman_d", text, identified},
    {"7b", "_pocdeti", number, identified},
    {"8a", "_kup_zc_c", number, identified},
    {"8ad", "_kup_zc_d", text, identified},
    {"8b", "_kup_md_c", number, identified},
    {"8bd", "_kup_md_d", text, identified},
    {"9", "_odpdds_c", number, identified},
    {"9d", "_odpdds_d", text, identified},
    {"10", "_zamprem_c", number, identified},
    {"10d", "_zamprem_d", text, identified},
    {"11a", "_danbon_c", number, identified},
    {"11ad", "_danbon_d", text, identified},
    {"11b", "_pocmes", number, identified},
    {"12", "_danbonu_c", number, identified},
    {"12d", "_danbonu_d", text, identified},
    {"13z", "_nedopl_z", text, identified},
    {"13", "_nedopl_c", number, identified},
    {"13d", "_nedopl_d", text, identified},
};
constexpr Fields report_section_4 = report_section_4_fields;

// Literals bypass trimming and escaping, so a new one must be typed as it is to stand in the
// output. The entry `p14b` writes an empty field on purpose, and `p15` needs no source because its
// rule reads the company settings itself.
constexpr Field confirmation_employer_fields[] = {
    {"p11", "f_dic"},
    {"p12", "m_fo_priezvisko", escaped},
    {"p13", "m_fo_meno", escaped},
    {"p14a", "m_fo_titul"},
    {"p14b", "", literal},
    {"p15", "", company_name},
    {"p16", "f_ulica", escaped},
    {"p17", "f_cdomu"},
    {"p18", "f_psc", without_blanks},
    {"p19", "f_sidlo", escaped},
    {"p20", "Slovensko", literal},
};
constexpr Fields confirmation_employer = confirmation_employer_fields;

// The date of birth is written only when `cis_rod` is blank. An amount is split over two entries
// with one source: 123.45 puts 123 into `p21` and its decimals into `p21d`. The entries from `p25`
// to `p26_rok` share one condition, so with `r21_nedopl` at 0 the amounts and the payment date all
// stay empty together.
constexpr Field confirmation_employee_fields[] = {
    {"p01_a", "cis_rod", birth_head},
    {"p01_b", "cis_rod", birth_tail_trimmed},
    {"p02_den", "d_nar", day, no_birth_number},
    {"p02_mesiac", "d_nar", month, no_birth_number},
    {"p02_rok", "d_nar", year4, no_birth_number},
    {"prok", "z_roc_rok", year2},
    {"p03", "priezvisko", escaped},
    {"p04", "meno", escaped},
    {"p05a", "titul"},
    {"p05b", "titul_za"},
    {"p06", "trv_ulica", escaped},
    {"p07", "t_cislo"},
    {"p08", "trv_psc", without_blanks},
    {"p09", "trv_mesto", escaped},
    {"p10", "trv_stat"},
    {"p21", "dan_roc", whole},
    {"p21d", "dan_roc", decimals},
    {"p22", "dan_bon_na", whole},
    {"p22d", "dan_bon_na", decimals},
    {"p23", "r15", whole},
    {"p23d", "r15", decimals},
    {"p24", "dan_zniz", whole},
    {"p24d", "dan_zniz", decimals},
    {"p25", "r21_nedopl", whole, in_arrears},
    {"p25d", "r21_nedopl", decimals, in_arrears},
    {"p26", "r21_nedopl", whole, in_arrears},
    {"p26d", "r21_nedopl", decimals, in_arrears},
    {"p26_den", "m_tldat", day, in_arrears},
    {"p26_mesiac", "m_tldat", month, in_arrears},
    {"p26_rok", "m_tldat", year2, in_arrears},
};
constexpr Fields confirmation_employee = confirmation_employee_fields;

// Written once, after the groups of the employees. The preparer's column counts only when the
// application has no user name.
constexpr Field confirmation_closing_fields[] = {
    {"pdatum_den", "e_tldat", day},
    {"pdatum_mesiac", "e_tldat", month},
    {"pdatum_rok", "e_tldat", year2},
    {"pvypracoval", "m_tl_vyhotovil", preparer},
};
constexpr Fields confirmation_closing = confirmation_closing_fields;

// Ends at `v13d` because the 2018 edition writes one more field before the recipient's part.
// Unlike the confirmation, the second part of the birth number is not trimmed here.
constexpr Field declaration_taxpayer_fields[] = {
    {"v01_a", "cis_rod", birth_head},
    {"v01_b", "cis_rod", birth_tail},
    {"v02_den", "d_nar", day, no_birth_number},
    {"v02_mesiac", "d_nar", month, no_birth_number},
    {"v02_rok", "d_nar", year4, no_birth_number},
    {"vrok", "z_roc_rok", year2},
    {"v03", "priezvisko", escaped},
    {"v04", "meno", escaped},
    {"v05a", "titul"},
    {"v05b", "titul_za"},
    {"v06", "t_ulica", escaped},
    {"v07", "t_cislo"},
    {"v08", "trv_psc", without_blanks},
    {"v09", "trv_mesto", escaped},
    {"v10", "trv_stat"},
    {"v11", "trv_tel"},
    {"v12", "dan_zapl_vyp", whole},
    {"v12d", "dan_zapl_vyp", decimals},
    {"v13", "dan_zapl", whole},
    {"v13d", "dan_zapl", decimals},
};
constexpr Fields declaration_taxpayer = declaration_taxpayer_fields;

// The two dates differ in form: for 2021 the payment date gets 2021 in `v14_rok`, the closing date
// 21 in `vdatum_rok`.
constexpr Field declaration_recipient_fields[] = {
    {"v14_den", "m_tldat", day},
    {"v14_mesiac", "m_tldat", month},
    {"v14_rok", "m_tldat", year4},
    {"v15_ico", "rvyhl_ico"},
    {"v16", "rvyhl_forma", escaped},
    {"v17a", "rvyhl_nazov", escaped},
    {"v17b", "", literal},
    {"v18", "rvyhl_ulica", escaped},
    {"v19", "rvyhl_cislo"},
    {"v20", "rvyhl_psc", without_blanks},
    {"v21", "rvyhl_sidlo", escaped},
    {"vsuhlasim", "x", literal},
    {"vdatum_den", "e_tldat", day},
    {"vdatum_mesiac", "e_tldat", month},
    {"vdatum_rok", "e_tldat", year2},
};
constexpr Fields declaration_recipient = declaration_recipient_fields;
// clang-format on

}  // namespace virmo::printing::payroll
