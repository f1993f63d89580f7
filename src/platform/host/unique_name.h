#pragma once

#include <string>

namespace virmo::host {

/// "_" and nine capitals and digits that no other call gives, here or on another workstation.
std::string unique_name();

}  // namespace virmo::host
