#pragma once

#include <QFont>
#include <string>

namespace virmo::report {

/// The bytes of a TrueType or OpenType file that holds the font, for a document to carry with it.
std::string font_file(const QFont& font);

}  // namespace virmo::report
