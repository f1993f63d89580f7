/*
 * Reads and switches keyboard layouts over an X connection of its own, which XDisplay closes when
 * it is destroyed. The layouts come as names and variants from a property of the root window, and
 * layout_ids() turns them into ids by a table. A position in that list also serves as the XKB
 * group that the other two methods read and lock.
 */
#include "platform/gui/display.h"

#include <algorithm>

#include "platform/base/text.h"

// Last, because its macros take ordinary words.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>

namespace virmo::gui {
namespace {

struct Layout {
    std::string_view name;
    /// What the name of the variant begins with.
    std::string_view variant;
    std::string_view id;
};

// The first match wins and an empty variant matches any, so the plain entry of a name must come
// after its variants.
constexpr Layout known_layouts[] = {
    {"sk", "qwerty", "0001041B"}, {"sk", "", "0000041B"},       {"cz", "qwerty", "00010405"},
    {"cz", "", "00000405"},       {"us", "dvorak", "00010409"}, {"us", "intl", "00020409"},
    {"us", "", "00000409"},       {"gb", "extd", "00000452"},   {"gb", "", "00000809"},
};

class XDisplay final : public Display {
public:
    explicit XDisplay(::Display* connection) : connection_(connection) {}
    ~XDisplay() override { XCloseDisplay(connection_); }

    std::vector<std::string> layouts() const override {
        enum { rules, model, names, variants };
        // The property holds its fields with a NUL between them. The length 1 is given because
        // "\0" alone would make an empty separator.
        std::vector<std::string> parts = text::split(root_property("_XKB_RULES_NAMES"), {"\0", 1});
        parts.resize(variants + 1);
        return layout_ids(parts[names], parts[variants]);
    }

    std::size_t active_layout() const override {
        XkbStateRec state{};
        XkbGetState(connection_, XkbUseCoreKbd, &state);
        return state.group;
    }

    void activate_layout(std::size_t position) override {
        XkbLockGroup(connection_, XkbUseCoreKbd, static_cast<unsigned>(position));
        // Sends the request at once; otherwise it could wait in Xlib's buffer until a later call
        // flushes it.
        XSync(connection_, False);
    }

private:
    std::string root_property(const char* name) const {
        // Counted in units of 4 bytes, so at most 4096 bytes are read.
        constexpr long most_words = 1024;
        Atom type = 0;
        int format = 0;
        unsigned long size = 0;
        unsigned long rest = 0;
        unsigned char* bytes = nullptr;
        XGetWindowProperty(connection_, XDefaultRootWindow(connection_),
                           XInternAtom(connection_, name, False), 0, most_words, False, XA_STRING, &type,
                           &format, &size, &rest, &bytes);
        if (bytes == nullptr) return {};
        const Finally free([bytes] { XFree(bytes); });
        return {reinterpret_cast<const char*>(bytes), size};
    }

    ::Display* connection_;
};

}  // namespace

std::unique_ptr<Display> Display::connect() {
    ::Display* connection = XOpenDisplay(nullptr);
    return connection == nullptr ? nullptr : std::make_unique<XDisplay>(connection);
}

std::vector<std::string> layout_ids(std::string_view names, std::string_view variants) {
    std::vector<std::string> ids = text::split(names, ",");
    std::vector<std::string> variant_of = text::split(variants, ",");
    // There may be fewer variants than layouts; the missing ones count as empty.
    variant_of.resize(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Layout* known = std::ranges::find_if(known_layouts, [&](const Layout& layout) {
            return layout.name == ids[i] && variant_of[i].starts_with(layout.variant);
        });
        ids[i] = known == std::end(known_layouts) ? "00000000" : known->id;
    }
    return ids;
}

}  // namespace virmo::gui
