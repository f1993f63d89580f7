/*
 * Builds a small PDF in memory with one labelled box per field name. Each name adds drawing
 * commands for the page and grows a tree of fields and groups; at the end everything is serialised
 * in one pass. Objects refer to each other by numbers handed out before they are written, so the
 * order in which they are finally listed has to match those numbers.
 */
#include "statutory_forms/blank_form.h"

#include <map>

#include "platform/base/code_page.h"
#include "platform/base/error.h"
#include "platform/base/text.h"

namespace virmo::sample {
namespace {

// A reader takes the codes of a value for letters of the standard PDF encoding. This font draws the Slovak
// letters that are not among those in the place of others.
constexpr std::string_view font =
    "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding<</BaseEncoding/WinAnsiEncoding/Differences["
    "140/ccaron 156/tcaron 159/Tcaron 188/Lcaron 190/lcaron 192/Racute 197/Lacute 200/Ccaron 204/Ecaron "
    "207/Dcaron 210/Ncaron 216/Rcaron/Uring 224/racute 229/lacute 232/ccaron 236/ecaron 239/dcaron "
    "242/ncaron 248/rcaron/uring]>>>>";

// Points from the bottom edge of a page 842 high: the first box stands at 750, the second at 724,
// and the 29th, at 22, is the last that fits.
constexpr int first_line = 750, line_height = 26;

class FormFile {
public:
    void add_field(const std::string& name) {
        const int bottom = first_line - line_height * static_cast<int>(boxes_.size());
        content_ +=
            fmt::format("BT /F1 10 Tf 60 {} Td ({}) Tj ET 160 {} 370 20 re S\n", bottom + 6, name, bottom);
        const int box = node(name);
        // Appends to the name and parent that `node` wrote, since one dictionary serves as both
        // the form field and its box on the page, object 3.
        nodes_[box].entries +=
            fmt::format("/FT/Tx/Type/Annot/Subtype/Widget/F 4/P 3 0 R/DA(/F1 11 Tf 0 g)/Rect[162 {} 528 {}]",
                        bottom, bottom + 20);
        boxes_.push_back(reference(box));
    }

    std::string bytes(std::string_view title) const {
        const std::string content =
            fmt::format("BT /F1 16 Tf 60 790 Td ({}) Tj ET\n{}", CodePage::windows().encode(title), content_);
        // Position decides the object number: catalog 1, page tree 2, page 3, font 4, content 5.
        // The references written into the texts, and `first_node`, rely on it.
        std::vector<std::string> objects{
            fmt::format("<</Type/Catalog/Pages 2 0 R/AcroForm<</Fields[{}]/DR<</Font<</F1 4 0 R>>>>>>>>",
                        roots_),
            "<</Type/Pages/Count 1/Kids[3 0 R]>>",
            fmt::format("<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Contents 5 0 R"
                        "/Resources<</Font<</F1 4 0 R>>>>/Annots[{}]>>",
                        text::join(boxes_, "")),
            std::string(font), fmt::format("<</Length {}>>\nstream\n{}\nendstream", content.size(), content)};
        // The map runs through the numbers in ascending order without gaps, so the first node
        // lands as object 6, as its references say.
        for (const auto& [number, node] : nodes_) {
            const std::string kids = node.kids.empty() ? "" : fmt::format("/Kids[{}]", node.kids);
            objects.push_back(fmt::format("<<{}{}>>", node.entries, kids));
        }
        return file_of(objects);
    }

private:
    /// A field or a group.
    struct Node {
        std::string entries;
        std::string kids;
    };

    static constexpr int first_node = 6;

    static std::string reference(int number) { return fmt::format("{} 0 R ", number); }

    /// The object number of that field or group, which is made on first use, with the groups around it.
    int node(const std::string& name) {
        if (numbers_.contains(name)) return numbers_[name];
        const std::size_t point = name.rfind('.');
        // The parent comes first, so that `nodes_` already counts it when this number is taken: in
        // an empty form "1.2.meno" gives group 1 the number 6, group 1.2 the number 7 and the
        // field 8.
        const int parent = point == std::string::npos ? 0 : node(name.substr(0, point));
        const int number = numbers_[name] = first_node + static_cast<int>(nodes_.size());

        nodes_[number].entries = fmt::format("/T({})", name.substr(parent == 0 ? 0 : point + 1));
        if (parent != 0) nodes_[number].entries += "/Parent " + reference(parent);
        (parent == 0 ? roots_ : nodes_[parent].kids) += reference(number);
        return number;
    }

    static std::string file_of(const std::vector<std::string>& objects) {
        std::string file = "%PDF-1.4\n";
        std::string offsets = "0000000000 65535 f \n";
        for (std::size_t at = 0; at < objects.size(); ++at) {
            // Taken before the object is appended, so it is the byte where the object begins, 9
            // for the first. An entry must be exactly 20 bytes long, hence the space before its
            // line break.
            offsets += fmt::format("{:010} 00000 n \n", file.size());
            file += fmt::format("{} 0 obj\n{}\nendobj\n", at + 1, objects[at]);
        }
        return file +
               fmt::format("xref\n0 {0}\n{1}trailer\n<</Size {0}/Root 1 0 R>>\nstartxref\n{2}\n%%EOF\n",
                           objects.size() + 1, offsets, file.size());
    }

    std::map<std::string, int> numbers_;
    std::map<int, Node> nodes_;
    std::string roots_;
    std::vector<std::string> boxes_;
    std::string content_;
};

}  // namespace

std::string blank_form(std::string_view title, const std::vector<std::string>& field_names) {
    FormFile form;
    for (const std::string& name : field_names) form.add_field(name);
    return form.bytes(title);
}

}  // namespace virmo::sample
