/*
 * Writes pages one after another into a temporary file and reads them back by their index.
 * `starts_` holds where each page begins, and the styles stay in memory, so that a mark in the
 * file has only the number of its style. Both `add` and `read` seek first, so calls to them may be
 * mixed.
 */
#include "platform/report/spool.h"

#include <QDataStream>

namespace virmo::report {

// Equal styles share one number, even when they are different objects. Styles are only ever added
// at the end, so numbers already in the file stay valid.
qint32 Spool::number_of(const std::shared_ptr<const Style>& style) {
    auto known =
        std::ranges::find_if(styles_, [&](const auto& other) { return other == style || *other == *style; });
    if (known == styles_.end()) known = styles_.insert(known, style);
    return static_cast<qint32>(known - styles_.begin());
}

void Spool::add(const Page& page) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << page.paper.width << page.paper.height;
    for (const Mark& mark : page.marks) {
        out << mark.kind << mark.box.x << mark.box.y << mark.box.width << mark.box.height
            << QByteArray::fromStdString(mark.content) << number_of(mark.style);
    }

    const qint64 start = file_.isOpen() ? file_.size() : 0;
    const bool written = (file_.isOpen() || file_.open()) && file_.seek(start) &&
                         file_.write(bytes) == bytes.size() && file_.flush();
    if (!written)
        fail(Errc::write_failed, "Cannot write a temporary file: {}", file_.errorString().toStdString());
    // Comes last, so a page whose writing failed is not counted.
    starts_.push_back(start);
}

Page Spool::read(std::size_t index) {
    // A page reaches to the start of the next one, the last to the end of the file. With starts 0
    // and 120 and 300 bytes, the lengths are 120 and 180.
    const qint64 length = (index + 1 < size() ? starts_[index + 1] : file_.size()) - starts_.at(index);
    const QByteArray bytes = file_.seek(starts_[index]) ? file_.read(length) : QByteArray();
    if (bytes.size() != length) fail(Errc::read_failed, "Cannot read {}", file_.fileName().toStdString());

    Page page;
    QDataStream in(bytes);
    in >> page.paper.width >> page.paper.height;
    // The number of marks is not stored; the end of the bytes ends the page.
    while (!in.atEnd()) {
        Mark& mark = page.marks.emplace_back();
        QByteArray content;
        qint32 style = 0;
        in >> mark.kind >> mark.box.x >> mark.box.y >> mark.box.width >> mark.box.height >> content >> style;
        mark.content = content.toStdString();
        mark.style = styles_.at(style);
    }
    return page;
}

}  // namespace virmo::report
