// The whole program QRABVOL against the tools that an administrator would otherwise use.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "harness.h"
#include "platform/archive/volumes.h"
#include "platform/host/machine_facts.h"
#include "support/automatic_backup.h"
#include "support/sample_company/sample_company.h"
#include "support/shaped_company/shaped_company.h"
#include "support/workstation.h"

using namespace virmo;

namespace {

constexpr std::int64_t rows = 1'000'000;
constexpr std::uint32_t volume_size = 8'000'000, diskette_size = 1'400'000;
/// The processors of the second series; `taskset` holds ours and the peer to them alike.
constexpr unsigned fewer_processors = 8;

double megabytes_in(const std::string& directory) {
    std::uintmax_t bytes = 0;
    for (const auto& file : std::filesystem::directory_iterator(directory)) bytes += file.file_size();
    return static_cast<double>(bytes) / 1e6;
}

void empty(const std::string& directory) {
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    ::sync();
}

/// Drops the files of a directory from memory, once they are on the disk.
void forget_in_memory(const std::string& directory) {
    if (!std::filesystem::is_directory(directory)) return;
    for (const auto& file : std::filesystem::directory_iterator(directory)) {
        const int descriptor = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) continue;
        ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        ::close(descriptor);
    }
}

/// In a process of its own, so that this one stays small for the memory figures.
void prepare(const test::Drives& drives, const std::function<void(test::Workstation&)>& work) {
    test::Child child([&] {
        test::Workstation pc(drives);
        work(pc);
    });
    if (child.wait() != 0) throw std::runtime_error("the company could not be made");
}

/// Makes every table of the company ten times as long. The backup reads no index, so these have none.
void grow_tenfold(test::Workstation& pc) {
    pc.files.rename("FIRMA", "SMALL");
    pc.files.make_directory("FIRMA");
    for (const host::DirectoryEntry& file : pc.files.list_files("SMALL", "*.dbf")) {
        const auto small = pc.session.open_private(file.path);
        const auto large = pc.session.create_table("FIRMA\\" + file.name, small->schema().fields());
        for (int copy = 0; copy < 10; ++copy) large->append_all(*small);
    }
}

/// The company as a long-used one is: its tables as they were before they grew, with their memos, no index
/// files, and every 50th row deleted.
void age(test::Workstation& pc) {
    for (const host::DirectoryEntry& file : pc.files.list_files("FIRMA")) pc.files.remove(file.path);
    for (const host::DirectoryEntry& file : pc.files.list_files("SMALL", "*.dbf")) {
        const auto young = pc.session.open_private(file.path);
        const auto aged = pc.session.create_table("FIRMA\\" + file.name, young->schema().fields());
        aged->append_all(*young);
        aged->erase_all(db::where([](const db::Row& row) { return row.record() % 50 == 0; }));
    }
}

/// The limits of a company's figures on equal content. A figure without one is not measured.
struct Limits {
    std::optional<double> plain;
    std::optional<double> packed;
    std::optional<double> size;
};

/// The series of measurements, by the processors that `taskset` is given: empty for all of them.
std::vector<std::pair<std::string, std::string>> series() {
    std::vector<std::pair<std::string, std::string>> all{{"", "all processors"}};
    if (host::usable_processors() > fewer_processors)
        all.emplace_back(fmt::format("0-{}", fewer_processors - 1),
                         fmt::format("{} processors", fewer_processors));
    return all;
}

class Contest {
public:
    /// `lay_down` makes the company `key` in the installation.
    Contest(std::string key, const std::function<void(test::Workstation&)>& lay_down) : key_(std::move(key)) {
        prepare(drives_, lay_down);
    }

    const test::Drives& drives() const { return drives_; }
    std::string staged() const { return drives_ / "c/VIRMO/TEMP/ZAZAL"; }
    std::string target() const { return target_; }
    double megabytes_written() const { return megabytes_in(target_); }

    /// `processors` is a list for `taskset`, or empty for all of them.
    double ours(bool packed, const std::string& processors = {}) {
        const test::Command command = configured(packed, processors);
        return timed([&] { run(command); });
    }

    /// One run, as `ours` times each of its own.
    double ours_once(bool packed, const std::string& processors) {
        const test::Command command = configured(packed, processors);
        return bench::seconds([&] { run(command); }, 1, [this] { clear(); });
    }

    /// Keeps the copies that a packed run staged in `copies`, for the peers.
    void stage(const std::string& copies) {
        clear();
        run(configured(true));
        std::filesystem::remove_all(copies);
        std::filesystem::copy(staged(), copies);
    }

    /// The peers get the copies of `stage`. The copy syncs its file system once at the end, which commits all
    /// of its files together; the packer writes one file, and syncs that.
    void compare_on_equal_content(bench::Figures& figures, const std::string& copies, const Limits& limits) {
        for (const auto& [processors, on] : series()) {
            if (limits.plain) {
                const auto [plain, peer] =
                    in_turns(configured(false, processors),
                             peer_command(R"(cp -r "$1"/. "$2" && sync -f "$2")", processors, copies));
                figures.ratio(fmt::format("plain, against cp -r, {}", on), plain, peer, *limits.plain);
            }
            if (!limits.packed) continue;
            double packed_size = 0;
            double peer_size = 0;
            const auto [packed, peer] = in_turns(
                configured(true, processors),
                peer_command(R"(tar -cC "$1" . | pigz > "$2"/firma.tgz && sync "$2"/* "$2")", processors,
                             copies),
                [&] { packed_size = megabytes_written(); }, [&] { peer_size = megabytes_written(); });
            figures.ratio(fmt::format("packed, against tar | pigz, {}", on), packed, peer, *limits.packed);
            if (processors.empty() && limits.size) {
                figures.at_most("size of the volumes, against tar | pigz", packed_size / peer_size,
                                *limits.size, "x");
            }
        }
    }

    /// Whether the volumes of a packed run unpack, with another program, to exactly the files of a plain run.
    bool packed_unpacks_to_plain() {
        const std::string plain = drives_ / "d/PLAIN";
        const std::string unpacked = drives_ / "d/UNPACKED";
        clear();
        run(configured(false));
        std::filesystem::remove_all(plain);
        std::filesystem::rename(target_, plain);
        clear();
        run(configured(true));
        empty(unpacked);
        test::output_of(
            {"cabextract", "-q", "-d", unpacked, fmt::format("{}/{}_1.cab", target_, text::lower(key_))});
        const bool same =
            test::run({.words = {"diff", "-r", "-q", "--exclude=DATZAL.MEM", plain, unpacked}}).status == 0;
        std::filesystem::remove_all(plain);
        std::filesystem::remove_all(unpacked);
        return same;
    }

    /// The script finds its source in $1 (the company unless said) and an empty target directory in $2.
    double peer(const std::string& script, const std::string& processors = {},
                const std::string& source = {}) {
        const std::vector<std::string> words = peer_command(script, processors, source);
        return timed([&] { test::output_of(words); });
    }

    double peak_megabytes(bool packed) {
        const test::Command command = configured(packed);
        clear();
        return bench::peak_megabytes([&] {
            if (std::freopen("/dev/null", "w", stderr) != nullptr) test::become(command);
        });
    }

private:
    test::Command configured(bool packed, const std::string& processors = {}) const {
        test::write_settings(
            drives_, {fmt::format("e_zaut = '{}'", key_), "e_zdisk = 'D'", packed ? "e_zpak = .T." : ""});
        test::Command command = test::unattended(QRABVOL_PATH, drives_);
        if (!processors.empty()) command.words.insert(command.words.begin(), {"taskset", "-c", processors});
        return command;
    }

    std::vector<std::string> peer_command(const std::string& script, const std::string& processors,
                                          const std::string& source) const {
        std::vector<std::string> words{"sh", "-c", script, "sh", source.empty() ? company_ : source, target_};
        if (!processors.empty()) words.insert(words.begin(), {"taskset", "-c", processors});
        return words;
    }

    /// The best of our runs and of the peer's, which take turns: the machine's pace drifts from one minute to
    /// the next, and a series of one's runs after the other's would each meet another part of that drift.
    /// After each run, `after_ours` or `after_peer` may look at what it wrote.
    std::pair<double, double> in_turns(const test::Command& ours, const std::vector<std::string>& peer,
                                       const std::function<void()>& after_ours = {},
                                       const std::function<void()>& after_peer = {}) const {
        constexpr int turns = 5;
        double best_ours = std::numeric_limits<double>::max();
        double best_peer = best_ours;
        for (int turn = 0; turn < turns; ++turn) {
            best_peer =
                std::min(best_peer, bench::seconds([&] { test::output_of(peer); }, 1, [this] { clear(); }));
            if (after_peer) after_peer();
            best_ours = std::min(best_ours, bench::seconds([&] { run(ours); }, 1, [this] { clear(); }));
            if (after_ours) after_ours();
        }
        return {best_ours, best_peer};
    }

    static void run(const test::Command& command) {
        if (const test::Outcome outcome = test::run(command); outcome.status != 0)
            throw std::runtime_error(outcome.err);
    }

    /// The staging directory keeps the copies of the run before, as it does from one day to the next, when
    /// they are no longer in memory either: a run pays for writing over them, or for removing them.
    void clear() const {
        empty(target_);
        forget_in_memory(staged());
    }

    double timed(const std::function<void()>& work) const {
        return bench::seconds_unless_long(work, 5, [this] { clear(); });
    }

    std::string key_;
    test::Drives drives_{test::Scratch::Place::disk};
    std::string company_ = drives_ / ("c/VIRMO/" + key_);
    std::string target_ = drives_ / ("d/ZALOHA/" + key_);
};

int measure_as_it_stands(Contest& contest) {
    bench::Figures figures("Automatic backup of 1,000,000 rows");
    const double plain = contest.ours(false);
    figures.require(contest.megabytes_written() > 150, "the copies hold all rows");
    figures.ratio("plain, against cp -r", plain, contest.peer(R"(cp -r "$1"/. "$2" && sync)"), 1.5);

    const double packed = contest.ours(true);
    const double packed_size = contest.megabytes_written();
    figures.ratio("packed, against tar | pigz", packed,
                  contest.peer(R"(tar -cC "$1" . | pigz > "$2"/firma.tgz && sync)"), 1.0);
    figures.at_most("size of the volumes, against tar | pigz", packed_size / contest.megabytes_written(), 1.2,
                    "x");

    const double plain_peak = contest.peak_megabytes(false);
    const double packed_peak = contest.peak_megabytes(true);
    figures.at_most("peak memory, plain", plain_peak, 100, "MB");
    figures.at_most("peak memory, packed", packed_peak, 100, "MB");

    // A tenth is the noise of the allocator and of the threads' timing. The packer keeps at most 12 MiB of
    // compressed blocks waiting for the last copy, which a larger company may fill and a smaller one does
    // not: the packed run may grow by that much, and by nothing more.
    prepare(contest.drives(), grow_tenfold);
    figures.at_most("peak memory on ten times the data, plain", contest.peak_megabytes(false) / plain_peak,
                    1.1, "x");
    const double packed_large_peak = contest.peak_megabytes(true);
    figures.at_most("peak memory on ten times the data, packed", packed_large_peak, 100, "MB");
    figures.at_most("growth of the packed peak on ten times the data", packed_large_peak - packed_peak, 12.6,
                    "MB");
    return figures.exit_status();
}

/// The peers above copy and pack the company's index files and deleted rows, which the backup leaves out.
/// Here they get exactly what the backup packs: the copies that a packed run staged, kept aside. And they
/// sync no more than the file system that they write to, so that no other disk's writes are laid on them.
int measure_on_equal_content(Contest& contest, const std::string& copies) {
    prepare(contest.drives(), age);
    contest.stage(copies);

    bench::Figures figures(
        "Automatic backup on equal content: every 50th row deleted, no index files, the peers given our "
        "copies");
    contest.compare_on_equal_content(figures, copies, {.plain = 1.1, .packed = 1.0, .size = 1.05});
    figures.require(contest.packed_unpacks_to_plain(), "the volumes unpack to the files of a plain backup");
    return figures.exit_status();
}

/// What a restore and a set of diskettes cost, by the copies of the same run.
int measure_sets(const Contest& contest, const std::string& copies) {
    bench::Figures figures("Sets of volumes of the same copies");
    test::Workstation pc(contest.drives());
    std::vector<std::string> sources;
    for (const auto& file : std::filesystem::directory_iterator(copies))
        sources.push_back("D:\\COPIES\\" + file.path().filename().string());
    const std::string sets = contest.drives() / "d/SETS";
    const std::string unpacked = contest.drives() / "d/OUT";

    const auto pack = [&](std::uint32_t size) {
        return bench::seconds([&] { archive::pack_volumes(pc.files, "D:\\SETS\\firma", sources, size); }, 5,
                              [&] { empty(sets); });
    };
    const auto unpack = [&](std::uint32_t size) {
        empty(sets);
        archive::pack_volumes(pc.files, "D:\\SETS\\firma", sources, size);
        return bench::seconds([&] { archive::unpack_volumes(pc.files, "D:\\SETS\\firma_1.cab", "D:\\OUT"); },
                              5, [&] { empty(unpacked); });
    };
    const double plain_copy = bench::seconds(
        [&] {
            test::output_of({"sh", "-c", R"(cp -r "$1"/. "$2" && sync)", "sh", copies, unpacked});
        },
        5, [&] { empty(unpacked); });

    // Unpacking inflates on one thread and syncs every file it writes. Its limits hold it to what it took
    // when every block was compressed alone, about 2.5 times a copy.
    const double ordinary = pack(volume_size);
    figures.ratio("diskette volumes, against volumes of 8,000,000 bytes", pack(diskette_size), ordinary, 1.1);
    figures.ratio("unpacking volumes of 8,000,000 bytes, against cp -r", unpack(volume_size), plain_copy,
                  2.75);
    figures.ratio("unpacking diskette volumes, against cp -r", unpack(diskette_size), plain_copy, 2.75);
    return figures.exit_status();
}

/// The companies of our own have the key of the one that their tables stand for.
constexpr const char* shaped_key = "LIPTOV";
constexpr int many_tables = 3'000, fewer_tables = 300;

std::function<void(test::Workstation&)> laid_down(const test::CompanyShape& shape) {
    return [shape](test::Workstation& pc) { test::install_shaped_company(pc.runtime, shaped_key, shape); };
}

/// A journal of 600,000 rows beside small tables of 20 to 30 rows, as a company's code lists are.
test::CompanyShape journal_beside(int small_tables, bool journal_last = false) {
    test::CompanyShape shape{.journal_rows = 600'000, .journal_last = journal_last};
    if (small_tables > 0) shape.groups.push_back({"CIS", small_tables, 20, 30});
    return shape;
}

/// A company of our own on equal content, its peak memory, and its volumes against a plain backup.
int measure_shape(Contest& contest, std::string_view title, const Limits& limits) {
    const std::string copies = contest.drives() / "d/COPIES";
    contest.stage(copies);
    bench::Figures figures(title);
    contest.compare_on_equal_content(figures, copies, limits);
    figures.at_most("peak memory, plain", contest.peak_megabytes(false), 100, "MB");
    figures.at_most("peak memory, packed", contest.peak_megabytes(true), 100, "MB");
    figures.require(contest.packed_unpacks_to_plain(), "the volumes unpack to the files of a plain backup");
    return figures.exit_status();
}

/// What one small table adds to a run: the company's run less that of the same company without its small
/// tables, the journal alone, divided by their number. It may not grow with their number. The journal is
/// listed last: compressed while the small tables were copied, it would hide a few hundred of them and not
/// a few thousand.
///
/// The 300 tables add a few hundredths of a second to the journal's run, less than what the disk's pace
/// drifts by from one minute to the next; so the three companies take turns, and each keeps its best run.
int measure_time_per_table(Contest& many, Contest& fewer, Contest& journal_alone) {
    constexpr int turns = 7;
    bench::Figures figures(
        "Time per table: 3,000 small tables against 300, each company with a journal of 600,000");
    for (const auto& [processors, on] : series()) {
        for (const bool packed : {false, true}) {
            double alone = std::numeric_limits<double>::max();
            double with_many = alone;
            double with_fewer = alone;
            for (int turn = 0; turn < turns; ++turn) {
                alone = std::min(alone, journal_alone.ours_once(packed, processors));
                with_many = std::min(with_many, many.ours_once(packed, processors));
                with_fewer = std::min(with_fewer, fewer.ours_once(packed, processors));
            }
            const double per_table_of_many = (with_many - alone) / many_tables;
            const double per_table_of_fewer = (with_fewer - alone) / fewer_tables;
            figures.ratio_in_milliseconds(
                fmt::format("{}, per table at 3,000 against at 300, {}", packed ? "packed" : "plain", on),
                per_table_of_many, per_table_of_fewer, 1.5);
        }
    }
    return figures.exit_status();
}

}  // namespace

int main() {
    int status = 0;
    Contest contest("FIRMA",
                    [](test::Workstation& pc) { test::install_sample_company(pc.runtime, "FIRMA", rows); });
    const std::string copies = contest.drives() / "d/COPIES";
    status |= measure_as_it_stands(contest);
    status |= measure_on_equal_content(contest, copies);
    {
        Contest many(shaped_key, laid_down(journal_beside(many_tables)));
        status |= measure_shape(many,
                                "Automatic backup of 3,000 tables of 20 to 30 rows and a journal of 600,000, "
                                "on equal content",
                                {.plain = 2.0, .packed = 1.5});
    }
    {
        Contest many(shaped_key, laid_down(journal_beside(many_tables, true)));
        Contest fewer(shaped_key, laid_down(journal_beside(fewer_tables, true)));
        Contest journal_alone(shaped_key, laid_down(journal_beside(0)));
        status |= measure_time_per_table(many, fewer, journal_alone);
    }
    {
        Contest spread(shaped_key, laid_down({.groups = {{"POH", 60, 10'000, 23'300}, {"CIS", 40, 20, 30}}}));
        status |= measure_shape(spread,
                                "Automatic backup of 1,000,000 rows in 60 tables of 10,000 to 23,300 and 40 "
                                "small ones, on equal content",
                                {.plain = 1.1, .packed = 1.0});
    }
    {
        Contest journal(shaped_key, laid_down({.journal_rows = 950'000,
                                               .groups = {{"SKL", 2, 20'000, 29'000}, {"CIS", 40, 20, 30}}}));
        status |=
            measure_shape(journal,
                          "Automatic backup of 1,000,000 rows, 950,000 of them in one journal, on equal "
                          "content",
                          {.packed = 0.9, .size = 1.05});
    }
    // Last, as it packs in this process, whose memory a child that measures its own would start with.
    status |= measure_sets(contest, copies);
    return status;
}
