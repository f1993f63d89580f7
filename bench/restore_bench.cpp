// The restore against the backup that it undoes and with many tables against fewer, and how the merge grows
// with its work.

#include "backup/zalohy.h"
#include "harness.h"
#include "platform/db/transaction.h"
#include "support/sample_company/sample_company.h"
#include "support/shaped_company/shaped_company.h"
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

std::int64_t rows_in(test::Workstation& pc, std::string_view directory, const db::Where& where = {}) {
    std::int64_t rows = 0;
    for (const host::DirectoryEntry& file : pc.files.list_files(directory, "*.dbf"))
        rows += pc.session.open_private(file.path)->count(where);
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

/// A company of small tables beside a journal of 600,000 rows, with a plain backup of it.
struct BackedUp : Office {
    explicit BackedUp(int small_tables) {
        test::CompanyShape shape{.journal_rows = 600'000};
        if (small_tables > 0) shape.groups.push_back({"CIS", small_tables, 20, 30});
        test::install_shaped_company(pc.runtime, "LIPTOV", shape);
        pc.files.change_directory("LIPTOV");
        engine.cadrdata = pc.files.current_directory();
        if (!engine.zalohadat()) throw std::runtime_error("the backup failed");
        live_rows = rows_in(pc, ".", db::without_deleted());
    }

    /// Seconds that the restore takes.
    double restore(bench::Figures& figures) {
        bool succeeded = true;
        const double seconds = bench::seconds_unless_long([&] { succeeded &= engine.obnovadat(); }, 3);
        figures.require(succeeded && rows_in(pc, ".") == live_rows, "all rows came back");
        return seconds;
    }

    std::int64_t live_rows;
};

/// What one small table adds to a restore: the company's restore less that of the journal alone, divided by
/// the number of small tables. It may not grow with their number.
void measure_restore_per_table(bench::Figures& figures) {
    constexpr int many = 3'000, fewer = 300;
    BackedUp journal_alone(0);
    const double alone = journal_alone.restore(figures);
    BackedUp of_fewer(fewer);
    const double per_table_of_fewer = (of_fewer.restore(figures) - alone) / fewer;
    BackedUp of_many(many);
    const double per_table_of_many = (of_many.restore(figures) - alone) / many;
    figures.ratio_in_milliseconds("restore, per table at 3,000 against at 300", per_table_of_many,
                                  per_table_of_fewer, 1.5);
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

    bench::Figures many_tables(
        "Restore of 3,000 small tables against 300, each company with a journal of 600,000 rows");
    measure_restore_per_table(many_tables);
    return figures.exit_status() | many_tables.exit_status();
}
