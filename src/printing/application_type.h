#pragma once

#include "frame/startapp.h"

namespace virmo::printing {

/// Whether the running application is the payroll one, whose forms hand their data to reports and exports in
/// a way of their own.
inline bool is_payroll(const runtime::Runtime& runtime) {
    return frame::oapp_or_defaults(runtime).ctypapl.starts_with('M');
}

}  // namespace virmo::printing
