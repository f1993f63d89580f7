#pragma once

#include <string>
#include <vector>

namespace virmo::sample {

/// The bytes of a PDF form of one page, with a labelled box for each field. A name such as "1.2.meno" lies in
/// the groups 1 and 2. Its font has the letters where the escape table `fdf_code` says.
std::string blank_form(std::string_view title, const std::vector<std::string>& field_names);

}  // namespace virmo::sample
