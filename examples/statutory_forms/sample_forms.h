#pragma once

#include "platform/runtime/runtime.h"

/// A template package of made-up forms, with made-up data: one of each kind that `frm_fdf` exports.
///
///     category  template                 what it shows
///     UKAZKA    Oznamenie25-c.fdf        a flat form, also as XML and for both e-filing clients
///     UKAZKA    Zoznam25-c.fdf           repeated pages with two records on each
///     UKAZKA    Vykaz25_PRINT-c.fdf      two pages printed from reports
///     SUHRN     Suhrn25_xml-c.fdf        XML alone
namespace virmo::sample {

/// Writes the package TRIVOKAS into the current directory: its table of templates, a field map and reports.
void install_sample_forms(runtime::Runtime& runtime);

/// Defines the package's programs: TRIVOKAS itself, the data programs and the XML function.
void register_sample_forms(runtime::Runtime& runtime);

}  // namespace virmo::sample
