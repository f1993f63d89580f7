#pragma once

#include <QColor>
#include <QString>
#include <string>
#include <string_view>

namespace virmo::gui {

inline QString to_qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string from_qt(const QString& text) {
    return text.toStdString();
}

/// A text of several lines for a widget, which ends lines with LF alone.
inline QString lines_to_qt(std::string_view text) {
    return to_qt(text).replace("\r\n", "\n").replace('\r', '\n');
}

/// The same with the suite's line ends, CR LF.
inline std::string lines_from_qt(QString text) {
    return from_qt(text.replace('\n', "\r\n"));
}

// The suite's colours are numbers with red in the low byte.

inline QColor colour_to_qt(int colour) {
    return {colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF};
}

inline int colour_from_qt(const QColor& colour) {
    return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

}  // namespace virmo::gui
