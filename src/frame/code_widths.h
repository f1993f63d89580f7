#pragma once

#include "frame/startapp.h"

namespace virmo::frame {

/// Sets the widths of the code fields, `npmfa` and its fellows, from the tables of the current company. A
/// width whose table or column is missing stays as it was.
void measure_code_widths(startapp& app);

}  // namespace virmo::frame
