#include "frame/named_programs.h"

#include "frame/helpers.h"
#include "frame/opendbf.h"
#include "frame/passed.h"
#include "frame/profile_file.h"
#include "frame/sql_helpers.h"
#include "suite/sql_engine.h"

namespace virmo::frame {

namespace {

/// The second argument is a query, or a number: a buffering mode, 0 not to select, -1 for a template.
OpenOptions open_options(Passed in) {
    const int mode = in.integer(1, static_cast<int>(db::Buffering::optimistic_row));
    if (mode < -1 || mode > static_cast<int>(db::Buffering::optimistic_table)) {
        fail(Errc::invalid_argument, "opendbf has no mode {}", mode);
    }
    return {
        .buffering = mode > 0 ? static_cast<db::Buffering>(mode) : db::Buffering::optimistic_row,
        .exclusive = in.flag(2),
        .select = mode > 0,
        .from_template = mode == -1,
        .database = in.text(3, ""),
        .query = in.text(1, ""),
    };
}

constexpr int previous_layout = 0;
constexpr int next_layout = 1;

std::string activate_layout(runtime::Keyboard& keyboard, const Value& layout) {
    std::string before = keyboard.active();
    if (layout == Value(previous_layout)) {
        keyboard.activate_previous();
    } else if (layout == Value(next_layout)) {
        keyboard.activate_next();
    } else if (!layout.is_text() || !keyboard.activate(layout.text())) {
        return {};
    }
    return before;
}

}  // namespace

void register_programs(runtime::Runtime& runtime) {
    const auto define = [&](std::string_view name, auto call) {
        if (!runtime.has_program(name)) runtime.define_program(name, routine(call));
    };

    define("opendbf",
           [&](Passed in) { return opendbf(runtime, in.text(0, ""), open_options(in)) != nullptr; });
    define("vmmessagebox", [&](Passed in) {
        const auto timeout = in.has(3) ? std::optional(host::Milliseconds(in.integer(3, 0))) : std::nullopt;
        return static_cast<int>(vmmessagebox(runtime, in.text(0), in.integer(1, 0), in.text(2, ""), timeout));
    });
    define("vmtabsql", [&](Passed in) { return suite::vmtabsql(runtime, in.text(0)) != nullptr; });
    define("sql_pripoj",
           [&](Passed in) { return sql_pripoj(runtime, in.text(0), in.text(1), in.text(2), in.text(3)); });
    define("util_zrusnull", [&](Passed in) {
        in.has(0) ? util_zrusnull(runtime.session()[in.text(0)]) : util_zrusnull(runtime);
    });
    define("emptydat", [](Passed in) { return emptydat(in[0]); });
    define("e_dphset", [&](Passed in) {
        const Value when = !in.has(0) ? Value() : in[0].is_null() ? Date() : in[0];
        e_dphset(runtime, when, in.text(1, ""));
    });
    define("u_convinttostr", [](Passed in) { return u_convinttostr(in[0].number()); });
    define("u_convdestostr", [](Passed in) { return u_convdestostr(in[0].number(), in.has(1)); });
    define("e_strconvutf8", [&](Passed in) { return e_strconvutf8(runtime, in.text(0), in.flag(1)); });
    define("addtostring", [](Passed in) { return addtostring(in.text(0), in.text(1, ""), in.text(2, ",")); });
    define("e_convucettoiban",
           [&](Passed in) { return e_convucettoiban(runtime, in.text(0), in.text(1, "")); });

    // The profile files of the suite's forms: section, key, the default or the new value, and the file.
    define("GetPrivStr", [&](Passed in) {
        const std::string value = ProfileFile(runtime.files, in.text(3)).value(in.text(0), in.text(1));
        return value.empty() ? in.text(2, "") : value;
    });
    define("WritePrivStr", [&](Passed in) {
        ProfileFile file(runtime.files, in.text(3));
        file.set(in.text(0), in.text(1), in.text(2, ""));
        file.save();
        return true;
    });

    // The keyboard layouts: the active one's id, and a switch to the previous (0), the next (1) or the layout
    // of an id, which gives the id that was active before, or an empty text when no such layout is installed.
    define("getkl", [&](Passed) { return runtime.screen.keyboard.active(); });
    define("actkl", [&](Passed in) { return activate_layout(runtime.screen.keyboard, in[0]); });
}

}  // namespace virmo::frame
