/*
 * Turns the pages of a report into the parts of an XPS package. Marks become XML markup in the
 * page's own units, and a canvas transform scales them to 96 units an inch. A font or picture is
 * stored when a mark first needs it, and each page lists the ones it uses in its relationships.
 * Pages go into the package as they are added; `finish` then writes the parts that tie them
 * together and commits.
 */
#include <QBuffer>
#include <QCryptographicHash>
#include <set>

#include "platform/report/file_outputs.h"
#include "platform/report/font_file.h"
#include "platform/report/painter.h"
#include "platform/report/xps_package.h"

namespace virmo::report {
namespace {

constexpr double scale = 96 / inch;
constexpr std::string_view schema = "http://schemas.microsoft.com/xps/2005/06";

// Types go by file extension, so the extensions given to `resource` must be listed here.
constexpr std::string_view content_types =
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="fdseq" ContentType="application/vnd.ms-package.xps-fixeddocumentsequence+xml"/>)"
    R"(<Default Extension="fdoc" ContentType="application/vnd.ms-package.xps-fixeddocument+xml"/>)"
    R"(<Default Extension="fpage" ContentType="application/vnd.ms-package.xps-fixedpage+xml"/>)"
    R"(<Default Extension="ttf" ContentType="application/vnd.ms-opentype"/>)"
    R"(<Default Extension="png" ContentType="image/png"/></Types>)";

std::string relationships(std::string_view type, const std::set<std::string>& targets) {
    std::string out =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    int number = 0;
    for (const std::string& target : targets) {
        // Targets come without a leading slash and get it here, which makes them absolute within
        // the package.
        out += fmt::format(R"(<Relationship Id="R{}" Type="{}/{}" Target="/{}"/>)", ++number, schema, type,
                           target);
    }
    return out + "</Relationships>";
}

// Runs clockwise from the end of the top left corner. A box of 100 by 50 at 0,0 with radii of 10
// starts at 10,0, goes right to 90, turns to 100,10, goes down to 40, and so on back to 10,0. If
// either radius is zero or less, the corners are square.
std::string outline(const Rect& box, Size radii = {}) {
    if (radii.width <= 0 || radii.height <= 0) {
        return fmt::format("M {:.1f},{:.1f} H {:.1f} V {:.1f} H {:.1f} Z", box.x, box.y, box.right(),
                           box.bottom(), box.x);
    }
    const auto corner = [&](Length x, Length y) {
        return fmt::format(" A {:.1f},{:.1f} 0 0 1 {:.1f},{:.1f} ", radii.width, radii.height, x, y);
    };
    return fmt::format("M {:.1f},{:.1f} H {:.1f}{}V {:.1f}{}H {:.1f}{}V {:.1f}{}Z", box.x + radii.width,
                       box.y, box.right() - radii.width, corner(box.right(), box.y + radii.height),
                       box.bottom() - radii.height, corner(box.right() - radii.width, box.bottom()),
                       box.x + radii.width, corner(box.x, box.bottom() - radii.height), box.y + radii.height,
                       corner(box.x + radii.width, box.y));
}

std::string fill(std::optional<Color> color) {
    // The zeros in front matter: the value 255 must come out as #0000FF. Without a color there is
    // no attribute, and so no fill.
    return color ? fmt::format(R"( Fill="#{:06X}")", *color) : "";
}

std::string stroke(const Style& style) {
    if (style.pen == Pen::none) return {};
    std::string out =
        fmt::format(R"( Stroke="#{:06X}" StrokeThickness="{:.1f}")", style.color, style.pen_width());
    // Dashes and gaps count in multiples of the stroke's thickness: a dotted pen 0.5 wide draws
    // 0.5 and skips 1.
    if (style.pen != Pen::solid)
        out += fmt::format(R"( StrokeDashArray="{} 2")", style.pen == Pen::dotted ? 1 : 4);
    return out;
}

std::string path(std::string_view data, std::string_view attributes) {
    return fmt::format(R"(<Path Data="{}"{}/>)", data, attributes);
}

std::string numbers(const QRectF& rect) {
    return fmt::format("{:.1f},{:.1f},{:.1f},{:.1f}", rect.x(), rect.y(), rect.width(), rect.height());
}

/// At 96 dots an inch, so that its pixels are the units of the page.
std::string png_of(QImage image) {
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QBuffer png;
    image.save(&png, "PNG");
    return png.data().toStdString();
}

class XpsOutput final : public Output {
public:
    XpsOutput(const host::Files& files, std::string_view path) : package_(files, path) {}

    void add(const Page& page) override {
        // The page size stands outside the canvas, so it is multiplied here, while the marks keep
        // their own units.
        std::string markup =
            fmt::format(R"(<FixedPage xmlns="{0}" xml:lang="sk" Width="{1:.2f}" Height="{2:.2f}">)"
                        R"(<Canvas RenderTransform="{3},0,0,{3},0,0">)",
                        schema, page.paper.width * scale, page.paper.height * scale, scale);
        for (const Mark& mark : page.marks) markup += element(mark);

        package_.add(fmt::format("Pages/{}.fpage", ++pages_), markup + "</Canvas></FixedPage>");
        // Must come after the marks are turned into markup, because that fills `page_resources_`.
        // The exchange empties the set for the next page.
        package_.add(fmt::format("Pages/_rels/{}.fpage.rels", pages_),
                     relationships("required-resource", std::exchange(page_resources_, {})));
    }

    void finish() override {
        // Without pages nothing is committed.
        if (pages_ == 0) return;
        std::string pages;
        for (int page = 1; page <= pages_; ++page)
            pages += fmt::format(R"(<PageContent Source="/Pages/{}.fpage"/>)", page);

        package_.add("Document.fdoc",
                     fmt::format(R"(<FixedDocument xmlns="{}">{}</FixedDocument>)", schema, pages));
        package_.add("Sequence.fdseq",
                     fmt::format(R"(<FixedDocumentSequence xmlns="{}">)"
                                 R"(<DocumentReference Source="/Document.fdoc"/></FixedDocumentSequence>)",
                                 schema));
        package_.add("_rels/.rels", relationships("fixedrepresentation", {"Sequence.fdseq"}));
        package_.add("[Content_Types].xml", content_types);
        package_.commit();
    }

private:
    std::string element(const Mark& mark) {
        const Rect& box = mark.box;
        // Read for every kind of mark, so an image needs a style too.
        const Style& style = *mark.style;
        if (mark.kind == Mark::Kind::text) return text(mark);
        if (mark.kind == Mark::Kind::image) return image(mark);
        if (mark.kind == Mark::Kind::box)
            return path(outline(box, style.corner_radii(box)), fill(style.fill) + stroke(style));
        return path(fmt::format("M {:.1f},{:.1f} L {:.1f},{:.1f}", box.x, box.y, box.right(), box.bottom()),
                    stroke(style));
    }

    std::string text(const Mark& mark) {
        const Style& style = *mark.style;
        Typeface& typeface = typefaces_[style.font];
        const Length left = typeface.left_edge(mark);
        const Length baseline = mark.box.y + typeface.ascent();
        const Length size = typeface.font().pixelSize();
        const std::string letters = printable(mark.content).toHtmlEscaped().toStdString();

        // The background goes first, as later elements paint over earlier ones.
        std::string out = style.fill ? path(outline(mark.box), fill(style.fill)) : "";
        if (letters.empty()) return out;
        // The underline is a filled bar of its own: for a size of 30 it starts 3 below the
        // baseline and is 2 thick.
        if (style.font.underline) {
            out += path(outline({left, baseline + size / 10, typeface.width(mark.content), size / 15}),
                        fill(style.color));
        }
        // A brace at the start of UnicodeString would be read as markup, so the text {a} is
        // written as {}{a}.
        return out + fmt::format(
                         R"(<Glyphs FontUri="/{}" FontRenderingEmSize="{}" OriginX="{:.1f}" OriginY="{:.1f}")"
                         R"({} UnicodeString="{}{}"/>)",
                         font_part(style.font), size, left, baseline, fill(style.color),
                         letters.starts_with('{') ? "{}" : "", letters);
    }

    std::string image(const Mark& mark) {
        const QImage pixels = QImage::fromData(QByteArrayView(mark.content));
        // Bytes that cannot be decoded draw nothing, and the page goes on without the picture.
        if (pixels.isNull()) return {};
        const ImagePlacement placement(mark, pixels.size());
        const QRectF& target = placement.target;
        return fmt::format(
            R"(<Path Data="{}"><Path.Fill><ImageBrush ImageSource="/{}" Viewbox="{}" Viewport="{}")"
            R"( ViewboxUnits="Absolute" ViewportUnits="Absolute"/></Path.Fill></Path>)",
            outline({target.x(), target.y(), target.width(), target.height()}),
            image_part(mark.content, pixels), numbers(placement.source), numbers(target));
    }

    /// One file serves a font in all sizes.
    std::string font_part(const Font& font) {
        // Underlining is not in the key either, since it is drawn as a path.
        const std::string key = fmt::format("{} {} {}", font.face, font.bold, font.italic);
        return resource(key, "ttf", [&] { return font_file(typefaces_[font].font()); });
    }

    std::string image_part(const std::string& bytes, const QImage& pixels) {
        // Made from the encoded bytes, so a picture that many pages repeat is stored once.
        const QByteArray key = QCryptographicHash::hash(QByteArrayView(bytes), QCryptographicHash::Sha256);
        return resource(key.toStdString(), "png", [&] { return png_of(pixels); });
    }

    /// The name of a part that the current page needs, which is stored when it is first needed.
    std::string resource(const std::string& key, std::string_view extension, const auto& make_content) {
        // A new key gets an empty name, which marks it as not yet stored. The entry already counts
        // in `size()`, so the first resource is number 1; fonts and pictures share the numbering,
        // as in Resources/1.ttf and Resources/2.png.
        std::string& name = resources_[key];
        if (name.empty()) {
            name = fmt::format("Resources/{}.{}", resources_.size(), extension);
            package_.add(name, make_content());
        }
        // Also for a resource stored earlier, as each page must list all that it uses.
        page_resources_.insert(name);
        return name;
    }

    XpsPackage package_;
    Typefaces typefaces_;
    int pages_ = 0;
    std::map<std::string, std::string> resources_;
    std::set<std::string> page_resources_;
};

}  // namespace

std::unique_ptr<Output> xps_output(const host::Files& files, std::string_view path) {
    return std::make_unique<XpsOutput>(files, path);
}

}  // namespace virmo::report
