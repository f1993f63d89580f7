#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/guards.h"
#include "platform/report/style.h"

namespace virmo::report {

/// One thing on a finished page.
struct Mark {
    enum class Kind { text, line, box, image };

    Kind kind = Kind::text;
    Rect box;             ///< from the top left corner of the paper; a line has no width or no height
    std::string content;  ///< one line of text, or the bytes of an image file
    std::shared_ptr<const Style> style;
};

struct Page {
    Size paper;
    std::vector<Mark> marks;  ///< later ones cover earlier ones
};

/// Where pages go, each as soon as it is laid out. Any number of reports may run into one output before it
/// is finished. An output that ends unfinished leaves no file and prints nothing.
class Output : Pinned {
public:
    virtual ~Output() = default;

    virtual void add(const Page& page) = 0;
    /// Puts the file in its place, sends the job to the printer or shows the preview. Without a page there
    /// is nothing to put or show, except that a text file is then empty.
    virtual void finish() = 0;
};

}  // namespace virmo::report
