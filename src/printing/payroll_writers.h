#pragma once

#include "platform/runtime/runtime.h"

/// The payroll tax forms that no flat template can hold. Each writer makes the whole FDF file `fdf_subor`
/// from the payroll program's work table and variables; whatever is missing of those is an `Error`.
///
/// The confirmation and the declarations call the payroll program's functions `m_upravznaky` and
/// `m_konv_znak`. Where it defines none, they use the escape table and write the hundredths in two digits.
namespace virmo::printing {

/// Section 3 of the annual report on withheld tax, from the rows of `m_rhlas18_3` of the year `z_roc_rok`:
/// two to a page, on the stated number of pages or as many more as they need.
void m_fdf_rhlas18_3(runtime::Runtime& runtime, std::string_view fdf_subor);
/// Section 4 of the same, from `m_rhlas18_4`.
void m_fdf_rhlas18_4(runtime::Runtime& runtime, std::string_view fdf_subor);

/// The confirmation of tax paid for the first 50 rows of `m_rzapl17`. It names the print form of 2018 unless
/// another is given.
void m_fdf_rzapl18_50(runtime::Runtime& runtime, std::string_view fdf_subor,
                      std::string_view print_form = {});

/// The declaration of 2017 that assigns a share of the tax paid, for the current row of `m_rvyhl17`.
void m_fdf_rvyhl17(runtime::Runtime& runtime, std::string_view fdf_subor);
/// The same declaration of 2018.
void m_fdf_rvyhl18(runtime::Runtime& runtime, std::string_view fdf_subor);

/// Lets the five be run by name. A program that the host has defined itself stays.
void register_payroll_writers(runtime::Runtime& runtime);

/// Runs the writer of that template: one of the five, or a program of the payroll application. False when the
/// template has none.
bool run_payroll_writer(runtime::Runtime& runtime, std::string_view template_name, std::string_view fdf_subor,
                        std::string_view fdf_print);

}  // namespace virmo::printing
