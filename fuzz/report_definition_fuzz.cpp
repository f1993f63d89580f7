// A definition file from another installation is read, laid out and saved, or refused with an `Error`.

#include "platform/report/definition_file.h"
#include "platform/report/layout.h"
#include "seeds.h"
#include "support/journal_listing.h"
#include "support/machine.h"

namespace {

using namespace virmo;

struct Desk {
    test::Drives drives;
    test::Machine machine{drives};
    expr::Environment environment{machine.clock};
    db::Session session{machine.files, environment};
    db::Cursor& journal = test::fill_journal(session, 2, 2);
};

Desk& desk() {
    static Desk desk;
    return desk;
}

/// Takes as many pages as a sane report over a few rows can have.
class FewPages final : public report::Output {
    void add(const report::Page&) override {
        if (++count_ > 50) fail(Errc::unsupported, "Too many pages");
    }
    void finish() override {}

    int count_ = 0;
};

void use(const report::Definition& definition) {
    FewPages output;
    attempt([&] { report::lay_out(definition, desk().journal, "", output); });
    report::write_definition(desk().session, definition, "saved");
}

}  // namespace

// An input is the length of the table, the table and its memo file; it is also tried as a source text.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    report::write_definition(desk().session, test::journal_listing(), "seed");
    const std::string table = desk().machine.files.read("seed.frx");
    std::string seed;
    append_le<std::uint16_t>(seed, table.size());
    fuzz::plant({seed + table + desk().machine.files.read("seed.frt"),
                 test::read_file(test::source_file("examples/reports/dennik.report"))});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    attempt([&] { use(report::parse_source(fuzz::input(data, size))); });
    attempt([&] {
        ByteReader input(fuzz::input(data, size), "input");
        desk().machine.files.write("input.frx", input.take(input.take_le<std::uint16_t>()));
        desk().machine.files.write("input.frt", input.take(input.remaining()));
        use(report::read_definition(desk().session, "input"));
    });
    return 0;
}
