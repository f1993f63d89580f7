// Tables, memo files, indexes and containers as a whole: the first byte chooses which file of a small company
// the rest of the input replaces.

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::vector<std::string> seeds;
    for (const auto& file : company().files) seeds.push_back(static_cast<char>(seeds.size()) + file.second);
    fuzz::plant(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& files = company().files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        test::write_file(
            company().drives / ("c/VIRMO/" + files[i].first),
            i == data[0] % files.size() ? std::string(fuzz::input(data + 1, size - 1)) : files[i].second);
    }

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
