/*
 * Turns a text into a one-bit BMP with Zint and keeps it as a file that a report can show.
 * Expressions reach `image` through the exposed method; it encodes with `bitmap`, then writes the
 * bytes to a path that `made_` remembers for the pair of symbology and trimmed text. The
 * destructor removes the files on that list, so `files` must outlive the generator.
 */
#include "platform/report/barcode/generator.h"

#include <zint.h>

#include <algorithm>

#include "platform/host/unique_name.h"

namespace virmo::barcode {
namespace {

// Ties a symbology to its name in expressions and to Zint's code. `bitmap` counts on finding a row
// for its symbology, so a new one must be added here too.
struct Kind {
    Symbology symbology;
    std::string_view name;
    int code;
};
constexpr Kind kinds[] = {{Symbology::code128, "CODE128", BARCODE_CODE128},
                          {Symbology::code39, "CODE39", BARCODE_CODE39},
                          {Symbology::ean, "EAN", BARCODE_EANX},
                          {Symbology::interleaved_2_of_5, "ITF", BARCODE_C25INTER},
                          {Symbology::qr, "QR", BARCODE_QRCODE}};

constexpr int medium_error_correction = 2;

Symbology named(std::string_view name) {
    for (const Kind& kind : kinds) {
        if (text::equal_ignoring_case(kind.name, text::trim_view(name))) return kind.symbology;
    }
    fail(Errc::invalid_argument, "There is no barcode of the kind {}", name);
}

/// One bit a pixel, the rows from the bottom up, each filled up to four bytes.
std::string bitmap_file(const zint_symbol& symbol) {
    constexpr std::uint32_t headers = 62, info_header = 40, one_plane_one_bit = 0x10001, per_metre = 11'811;
    const std::uint32_t width = symbol.bitmap_width;
    const std::uint32_t height = symbol.bitmap_height;
    // Whole groups of 32 bits: a width of 100 gives 131 / 32 = 4 words, or 16 bytes.
    const std::uint32_t stride = (width + 31) / 32 * 4;

    std::string file = "BM";
    // Together with the two letters the 15 words fill the 62 bytes of `headers`. The last two are
    // the palette, white for 0 and black for 1, so the zeros that `resize` adds are a white image.
    for (const std::uint32_t word :
         {headers + stride * height, 0U, headers, info_header, width, height, one_plane_one_bit, 0U,
          stride * height, per_metre, per_metre, 2U, 0U, 0xFFFFFFU, 0U}) {
        append_le<std::uint32_t>(file, word);
    }
    file.resize(headers + stride * height);
    for (std::size_t y = 0; y < height; ++y) {
        char* row = &file[headers + (height - 1 - y) * stride];
        for (std::size_t x = 0; x < width; ++x) {
            // Zint gives three bytes a pixel, from the top row down; the first is enough to tell
            // black from white. Pixel 10 is bit 0x80 >> 2 = 0x20 of byte 1.
            if (symbol.bitmap[(y * width + x) * 3] == 0)
                row[x / 8] = static_cast<char>(row[x / 8] | 0x80 >> x % 8);
        }
    }
    return file;
}

}  // namespace

std::string bitmap(std::string_view text, Symbology symbology) {
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = std::ranges::find(kinds, symbology, &Kind::symbology)->code;
    symbol->input_mode = UNICODE_MODE;
    symbol->output_options = BARCODE_QUIET_ZONES;
    symbol->scale = 3;
    if (symbology == Symbology::qr) {
        constexpr int utf_8 = 26;
        symbol->option_1 = medium_error_correction;
        if (!text::is_ascii(text)) symbol->eci = utf_8;
    }

    const std::string data(text);
    const int outcome = ZBarcode_Encode_and_Buffer(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.c_str()), static_cast<int>(data.size()), 0);
    // Zint's warnings have lower codes and still leave an image.
    if (outcome >= ZINT_ERROR) {
        fail(Errc::invalid_argument, "Cannot make a code of \"{}\": {}", text,
             std::string_view(symbol->errtxt));
    }
    return bitmap_file(*symbol);
}

Generator::Generator(const host::Files& files, std::string folder, Symbology usual)
    : files_(files), folder_(std::move(folder)) {
    expose_method("image", [this, usual](Arguments arguments) -> Value {
        if (arguments.empty()) fail(Errc::invalid_argument, "A code needs a text");
        if (arguments[0].is_null()) return "";
        return image(arguments[0].text(), arguments.size() > 1 ? named(arguments[1].text()) : usual);
    });
}

Generator::~Generator() {
    for (const auto& made : made_) attempt([&] { files_.remove(made.second); });
}

std::string Generator::image(std::string_view text, Symbology symbology) {
    if (text::is_blank(text)) return {};
    const std::pair key(symbology, text::trim(text));
    // Encoding comes first: a text that cannot be encoded throws before `made_` gets an entry.
    const std::string bytes = bitmap(key.second, symbology);

    std::string& path = made_[key];
    if (path.empty()) path = files_.full(host::path::join(folder_, host::unique_name() + ".bmp"));
    // A temporary file: it need not be synced, and may have been cleared away since it was last asked for.
    files_.open(path, host::Access::create)->write(0, bytes);
    return path;
}

}  // namespace virmo::barcode
