#pragma once

#include <map>

#include "platform/base/object.h"
#include "platform/host/files.h"

namespace virmo::barcode {

enum class Symbology { code128, code39, ean, interleaved_2_of_5, qr };

/// The bytes of a BMP file that shows the text as a code, with its quiet zone and, under bars, the text.
/// Throws `invalid_argument` for a text that the symbology cannot hold.
std::string bitmap(std::string_view text, Symbology symbology);

/// Makes the image files of codes for reports. The expression of an image calls `image(text)`, or
/// `image(text, kind)` with "CODE128", "CODE39", "EAN", "ITF" or "QR".
class Generator : public Object {
public:
    /// Touches no file. The images will lie in `folder`, and are deleted with the generator.
    Generator(const host::Files& files, std::string folder, Symbology usual);
    ~Generator() override;

    /// The full path of an image of the trimmed text; empty for a blank text.
    std::string image(std::string_view text, Symbology symbology);

private:
    const host::Files& files_;
    std::string folder_;
    std::map<std::pair<Symbology, std::string>, std::string> made_;
};

}  // namespace virmo::barcode
