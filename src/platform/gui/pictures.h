#pragma once

#include <QIcon>

#include "platform/host/files.h"

namespace virmo::gui {

/// The picture of that name, with ".bmp" when it has no extension: the installation's file, looked for along
/// the search path, or else our own drawing. Null when there is neither.
QIcon icon(const host::Files& files, std::string_view name);

/// Only the file; null when it is missing or holds no picture.
QPixmap picture_file(const host::Files& files, std::string_view name);

/// Only our drawing, by the stem of the name in any case. `drawings.cpp` lists them.
QIcon drawing(std::string_view name);

}  // namespace virmo::gui
