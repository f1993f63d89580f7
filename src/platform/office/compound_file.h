#pragma once

#include <string>
#include <string_view>

namespace virmo::office {

/// A compound document that holds one stream. Its name is ASCII.
std::string compound_file(std::string_view stream_name, std::string stream);

}  // namespace virmo::office
