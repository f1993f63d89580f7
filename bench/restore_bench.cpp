// The restore against the backup that it undoes, and how the merge grows with its work.

#include "backup/zalohy.h"
#include "harness.h"
#include "platform/db/transaction.h"
#include "support/sample_company/sample_company.h"
#include "support/workstation.h"

using namespace virmo;

namespace {

/// A program whose engine works with `D:\ZALOHA`.
struct Office {
    Office() {
        pc.files.make_directory("D:\\ZALOHA");
        engine.cadrzaloha = "D:\\ZALOHA";
        engine.lzakkontzal = true;
    }

    test::Drives drives{test::Scratch::Place::disk};
    test::Workstation pc{drives};
    backup::zalohy engine{pc.runtime};
};

std::int64_t rows_in(test::Workstation& pc, std::string_view directory) {
    std::int64_t rows = 0;
    for (const host::DirectoryEntry& file : pc.files.list_files(directory, "*.dbf"))
        rows += pc.session.open_private(file.path)->record_count();
    return rows;
}

/// Builds the tags of the live tables on their copies, which the backup left without any.
double seconds_to_build_tags(test::Workstation& pc) {
    double total = 0;
    for (const host::DirectoryEntry& file : pc.files.list_files("D:\\ZALOHA", "*.dbf")) {
        const std::vector<db::Tag> tags = pc.session.open_private(file.name)->tags();
        const auto copy = pc.session.open_private(file.path, db::Sharing::exclusive);
        const auto build = [&] {
            for (const db::Tag& tag : tags) copy->add_tag(tag);
        };
        total += bench::seconds(build, 3, [&] { copy->drop_all_tags(); });
    }
    return total;
}

void measure_restore(bench::Figures& figures) {
    Office office;
    test::install_sample_company(office.pc.runtime, "FIRMA", 1'000'000);
    office.pc.files.change_directory("FIRMA");
    office.engine.cadrdata = office.pc.files.current_directory();

    bool succeeded = true;
    const double backup = bench::seconds([&] { succeeded &= office.engine.zalohadat(); });
    const double restore = bench::seconds([&] { succeeded &= office.engine.obnovadat(); });
    figures.require(succeeded && rows_in(office.pc, ".") > 990'000, "all rows came back");
    figures.ratio("restore, against 3 backups and the tag build", restore,
                  3 * backup + seconds_to_build_tags(office.pc), 1.0);
}

/// Cards whose keys come in no order. The same number always gives the same key.
void make_cards(db::Session& session, const char* path, std::int64_t from, std::int64_t count,
                std::int64_t step) {
    const auto table = session.create_table(path, db::parse_fields("kod C(10), nazov C(40), cena N(12,2)"));
    db::Batch batch(*table);
    for (std::int64_t n = from; n < from + count * step; n += step)
        table->append({{"kod", std::to_string(n * 7919 % 9'999'991)}, {"nazov", path}, {"cena", n}});
    batch.commit();
}

/// Half of the incoming rows update a live one, and half are new.
double seconds_to_merge(bench::Figures& figures, std::int64_t live_rows, bool indexed) {
    Office office;
    db::Session& session = office.pc.session;
    make_cards(session, "D:\\ZALOHA\\karty", live_rows / 2, live_rows / 10, 10);
    const auto prepare = [&] {
        make_cards(session, "karty", 0, live_rows, 1);
        if (indexed)
            session.open_private("karty", db::Sharing::exclusive)
                ->add_tag({.name = "kod", .expression = "kod"});
    };
    const double seconds =
        bench::seconds([&] { office.engine.table_aktual("kod", "karty", "karty"); }, 5, prepare);
    if (rows_in(office.pc, ".") != live_rows + live_rows / 20)
        figures.require(false, "the merge added the new keys");
    return seconds;
}

}  // namespace

int main() {
    bench::Figures figures("Restore of 1,000,000 rows; merge of 50,000 into 500,000");
    measure_restore(figures);
    for (const bool indexed : {true, false}) {
        figures.ratio(fmt::format("merge {} an index, against a tenth of it", indexed ? "with" : "without"),
                      seconds_to_merge(figures, 500'000, indexed), seconds_to_merge(figures, 50'000, indexed),
                      15);
    }
    return figures.exit_status();
}
