#pragma once

#include <gmock/gmock.h>

#include "platform/report/definition_file.h"
#include "platform/report/layout.h"
#include "platform/report/source.h"
#include "support/errors.h"
#include "support/machine.h"
#include "support/process.h"
#include "support/qt/offscreen.h"

namespace virmo::report {

/// Keeps the pages that it is given.
struct KeptPages final : Output {
    void add(const Page& page) override { pages.push_back(page); }
    void finish() override {}

    std::vector<Page> pages;
};

struct ReportTest : testing::Test {
    ReportTest() { test::start_qt(); }

    /// A cursor of "name C(200), amount N(10,2)" with rows such as "a=1.50, b=2".
    db::Cursor& rows(std::string_view list) {
        db::Cursor& cursor =
            session.create_cursor("data", db::parse_fields("name C(200), amount N(10,2) NULL"));
        for (const std::string& row : text::list_items(list)) {
            const std::vector<std::string> parts = text::split(row, "=");
            cursor.append({{"name", parts[0]},
                           {"amount", parts.size() > 1 ? Value(*Decimal::parse(parts[1])) : Value()}});
        }
        return cursor;
    }

    /// The sample definitions as the build made them, on the search path.
    void install_samples() {
        files.search_path = {"D:\\"};
        for (const auto& [name, bytes] : test::read_tree(BUILT_SAMPLES)) files.write("D:\\" + name, bytes);
    }

    test::Drives drives;
    test::Machine machine{drives};
    host::Files& files = machine.files;
    expr::Environment environment{machine.clock};
    db::Session session{files, environment};
};

}  // namespace virmo::report
