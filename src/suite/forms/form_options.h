#pragma once

#include "platform/gui/form.h"

namespace virmo::suite {

/// Shows the form's switches that are among `properties` as a modal list of check boxes. True when the user
/// confirmed, which sets them.
bool edit_options(gui::Form& form, const std::vector<std::string>& properties);

}  // namespace virmo::suite
