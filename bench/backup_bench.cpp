// The whole program QRABVOL against the tools that an administrator would otherwise use.

#include <unistd.h>

#include <filesystem>

#include "harness.h"
#include "platform/archive/volumes.h"
#include "platform/host/machine_facts.h"
#include "support/automatic_backup.h"
#include "support/sample_company/sample_company.h"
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

class Contest {
public:
    Contest() {
        prepare(drives_,
                [](test::Workstation& pc) { test::install_sample_company(pc.runtime, "FIRMA", rows); });
    }

    const test::Drives& drives() const { return drives_; }
    std::string staged() const { return drives_ / "c/VIRMO/TEMP/ZAZAL"; }
    std::string target() const { return target_; }
    double megabytes_written() const { return megabytes_in(target_); }

    /// `processors` is a list for `taskset`, or empty for all of them.
    double ours(bool packed, const std::string& processors = {}) {
        test::Command command = configured(packed);
        if (!processors.empty()) command.words.insert(command.words.begin(), {"taskset", "-c", processors});
        return timed([&] {
            if (const test::Outcome outcome = test::run(command); outcome.status != 0)
                throw std::runtime_error(outcome.err);
        });
    }

    /// The script finds its source in $1 (the company unless said) and an empty target directory in $2.
    double peer(const std::string& script, const std::string& processors = {},
                const std::string& source = {}) {
        std::vector<std::string> words{"sh", "-c", script, "sh", source.empty() ? company_ : source, target_};
        if (!processors.empty()) words.insert(words.begin(), {"taskset", "-c", processors});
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
    test::Command configured(bool packed) const {
        test::write_settings(drives_, {"e_zaut = 'FIRMA'", "e_zdisk = 'D'", packed ? "e_zpak = .T." : ""});
        return test::unattended(QRABVOL_PATH, drives_);
    }

    /// The staging directory keeps the copies of the run before, as it does from one day to the next: a run
    /// pays for removing them.
    void clear() const { empty(target_); }

    double timed(const std::function<void()>& work) const {
        return bench::seconds(work, 5, [this] { clear(); });
    }

    test::Drives drives_{test::Scratch::Place::disk};
    std::string company_ = drives_ / "c/VIRMO/FIRMA";
    std::string target_ = drives_ / "d/ZALOHA/FIRMA";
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
/// Here they get exactly what the backup packs: the copies that a packed run staged, kept aside. And as the
/// backup syncs only what it writes, so do they, and no other writes of the machine are laid on them.
int measure_on_equal_content(Contest& contest, const std::string& copies) {
    prepare(contest.drives(), age);
    contest.ours(true);
    std::filesystem::remove_all(copies);
    std::filesystem::copy(contest.staged(), copies);

    bench::Figures figures(
        "Automatic backup on equal content: every 50th row deleted, no index files, the peers given our "
        "copies");
    std::vector<std::string> series{""};
    if (host::usable_processors() > fewer_processors)
        series.push_back(fmt::format("0-{}", fewer_processors - 1));
    for (const std::string& processors : series) {
        const std::string on =
            processors.empty() ? "all processors" : fmt::format("{} processors", fewer_processors);
        figures.ratio(fmt::format("plain, against cp -r, {}", on), contest.ours(false, processors),
                      contest.peer(R"(cp -r "$1"/. "$2" && sync "$2"/* "$2")", processors, copies), 1.1);
        const double packed = contest.ours(true, processors);
        const double packed_size = contest.megabytes_written();
        figures.ratio(
            fmt::format("packed, against tar | pigz, {}", on), packed,
            contest.peer(R"(tar -cC "$1" . | pigz > "$2"/firma.tgz && sync "$2"/* "$2")", processors, copies),
            1.0);
        if (processors.empty()) {
            figures.at_most("size of the volumes, against tar | pigz",
                            packed_size / contest.megabytes_written(), 1.05, "x");
        }
    }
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

}  // namespace

int main() {
    Contest contest;
    const std::string copies = contest.drives() / "d/COPIES";
    const int as_it_stands = measure_as_it_stands(contest);
    const int on_equal_content = measure_on_equal_content(contest, copies);
    return as_it_stands | on_equal_content | measure_sets(contest, copies);
}
