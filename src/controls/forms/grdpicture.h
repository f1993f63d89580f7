#pragma once

#include <QStyledItemDelegate>

#include "platform/base/observed.h"
#include "platform/base/text.h"
#include "platform/host/files.h"

namespace virmo::controls {

/// The cell of a grid's picture column. It draws the picture that each row names, stretched to the cell.
class grdpicture : public QStyledItemDelegate {
public:
    explicit grdpicture(const host::Files& files);

    /// Name of the picture shown. One without an extension gets ".bmp"; an empty one shows nothing.
    Observed<std::string> cpicture;
    QIcon image1;  ///< that picture

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QIcon picture(const std::string& name) const;

    const host::Files& files_;
    mutable text::NameMap<QIcon> loaded_;
};

}  // namespace virmo::controls
