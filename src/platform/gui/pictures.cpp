#include "platform/gui/pictures.h"

#include "platform/base/text.h"

namespace virmo::gui {

QPixmap picture_file(const host::Files& files, std::string_view name) {
    QPixmap picture;
    if (text::is_blank(name)) return picture;
    // A picture that cannot be read is no reason to keep a form from opening.
    attempt([&] {
        const auto path = files.find(host::path::with_default_extension(text::trim(name), "bmp"));
        if (path) picture.loadFromData(QByteArray::fromStdString(files.read(*path)));
    });
    return picture;
}

QIcon icon(const host::Files& files, std::string_view name) {
    const QPixmap file = picture_file(files, name);
    return file.isNull() ? drawing(name) : QIcon(file);
}

}  // namespace virmo::gui
