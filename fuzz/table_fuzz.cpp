// Tables, memo files, indexes and containers as a whole. The input is a list of damages to the files of a
// small company, so that nearly every run gets past the headers.

#include "platform/base/bytes.h"
#include "seeds.h"
#include "support/workstation.h"

namespace {

using namespace virmo;

struct Company {
    Company() {
        test::Workstation station(drives);
        db::Container& container = station.session.create_container("d");
        const auto table = station.session.create_table(
            "t",
            db::parse_fields(
                "kluc I AUTOINC, dlhy_nazov_pola V(8) NULL, suma N(8,2), datum D, cas T, b B, pozn M"),
            container);
        table->add_tag({"kluc", "kluc", db::TagKind::primary});
        table->add_tag({"nazov", "UPPER(dlhy_nazov_pola)"});
        container.add_relation({"t", "nazov", "t", "nazov", "RIR"});
        container.define_view("v", "SELECT * FROM t");
        for (int row = 0; row < 3; ++row) table->append({{"suma", row}, {"pozn", "text"}});
        for (auto& file : test::read_tree(drives / "c/VIRMO")) files.emplace_back(file);
    }

    test::Drives drives;
    std::vector<std::pair<std::string, std::string>> files;
};

const Company& company() {
    static const Company made;
    return made;
}

/// Each damage is four bytes: the file, a place in it, and the byte to put there. A file number of 0xF0 or
/// more cuts the file off at the place.
void write_damaged(std::string_view damages) {
    auto files = company().files;
    for (; damages.size() >= 4; damages.remove_prefix(4)) {
        const auto which = static_cast<unsigned char>(damages[0]);
        std::string& bytes = files[which % files.size()].second;
        if (bytes.empty()) continue;
        const std::size_t place = load_le<std::uint16_t>(&damages[1]) % bytes.size();
        bytes[place] = damages[3];
        if (which >= 0xF0) bytes.resize(place);
    }
    for (const auto& [name, bytes] : files) test::write_file(company().drives / ("c/VIRMO/" + name), bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::plant({std::string(16, '\1'), std::string(64, '\2')});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    write_damaged(fuzz::input(data, size));

    test::Workstation station(company().drives);
    attempt([&] {
        db::Cursor& table = station.session.open("t", db::Sharing::exclusive);
        attempt([&] { test::lines_of(table); });
        attempt([&] {
            for (const db::Tag& tag : table.tags()) table.set_order(tag.name), table.count();
        });
        attempt([&] { table.append({{"pozn", "nová"}}); });
        attempt([&] { table.top(), table.erase(); });
        attempt([&] { table.pack(); });
        station.session.open_container("d");
        station.session.open("v");
    });
    return 0;
}
