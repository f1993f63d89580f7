/*
 * Stretches the picture that a row names over its cell and keeps the icons by name, so that
 * repainting does not load the files again.
 */
#include "controls/forms/grdpicture.h"

#include <QPainter>

#include "platform/gui/convert.h"
#include "platform/gui/pictures.h"

namespace virmo::controls {

grdpicture::grdpicture(const host::Files& files) : files_(files) {
    cpicture.on_assign = [this](const std::string& name) {
        if (!text::is_blank(name) && host::path::extension(name).empty()) {
            // Only the other branch loads the picture, so the completed name, such as "logo.bmp",
            // has to pass through this handler again.
            cpicture = host::path::with_extension(text::trim(name), "bmp");
        } else {
            image1 = picture(name);
        }
    };
}

QIcon grdpicture::picture(const std::string& name) const {
    if (text::is_blank(name)) return {};
    const auto [entry, is_new] = loaded_.try_emplace(name);
    // The entry exists before the load, so a name whose load fails keeps an empty icon and is not
    // tried again at the next paint.
    if (is_new) attempt([&, &icon = entry->second] { icon = gui::icon(files_, name); });
    return entry->second;
}

void grdpicture::paint(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const QRect place = option.rect.adjusted(0, 1, 0, -1);
    painter->drawPixmap(place,
                        picture(gui::from_qt(index.data(Qt::EditRole).toString())).pixmap(place.size()));
}

}  // namespace virmo::controls
