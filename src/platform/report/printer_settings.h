#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/report/style.h"

namespace virmo::report {

/// A printer and how it is set up, as the header of a definition stores it: one `NAME=value` a line.
///
/// The settings with a meaning here are DEVICE (the printer), ORIENTATION (1 landscape), PAPERSIZE (1 Letter,
/// 5 Legal, 8 A3, 9 A4, 11 A5, or 256 with PAPERWIDTH and PAPERLENGTH in tenths of a millimetre), COPIES,
/// COLOR (1 grey, 2 colour) and DUPLEX (1 none, 2 long edge, 3 short edge). Others are kept.
class PrinterSettings {
public:
    PrinterSettings() = default;
    explicit PrinterSettings(std::string_view text);

    /// Lines ended by CR LF.
    std::string text() const;

    /// Empty when there is no such setting.
    std::string get(std::string_view name) const;
    int number(std::string_view name, int fallback = 0) const;
    void set(std::string_view name, std::string_view value);
    void set(std::string_view name, int value) { set(name, std::to_string(value)); }

    /// Empty stands for the default printer.
    std::string device() const { return get("DEVICE"); }
    bool landscape() const { return number("ORIENTATION") == 1; }
    /// Turned as the orientation says. A4 when no known paper is named.
    Size paper() const;
    /// Takes the upright size.
    void set_paper(Size paper);

    friend bool operator==(const PrinterSettings&, const PrinterSettings&) = default;

    /// A PDF file in place of the printer, by the machine's own path. It is no part of the text, so that no
    /// definition file can choose what a print overwrites.
    std::string file;

private:
    std::vector<std::pair<std::string, std::string>> settings_;
};

}  // namespace virmo::report
