// The whole program QRABVOL against the tools that an administrator would otherwise use.

#include <unistd.h>

#include <filesystem>

#include "harness.h"
#include "support/automatic_backup.h"
#include "support/sample_company/sample_company.h"
#include "support/workstation.h"

using namespace virmo;

namespace {

constexpr std::int64_t rows = 1'000'000;

double megabytes_in(const std::string& directory) {
    std::uintmax_t bytes = 0;
    for (const auto& file : std::filesystem::directory_iterator(directory)) bytes += file.file_size();
    return static_cast<double>(bytes) / 1e6;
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

class Contest {
public:
    Contest() {
        prepare(drives_,
                [](test::Workstation& pc) { test::install_sample_company(pc.runtime, "FIRMA", rows); });
    }

    const test::Drives& drives() const { return drives_; }
    double megabytes_written() const { return megabytes_in(target_); }

    double ours(bool packed) {
        const test::Command command = configured(packed);
        return timed([&] {
            if (const test::Outcome outcome = test::run(command); outcome.status != 0)
                throw std::runtime_error(outcome.err);
        });
    }

    /// The script finds the company in $1 and an empty target directory in $2.
    double peer(const std::string& script) {
        return timed([&] { test::output_of({"sh", "-c", script + " && sync", "sh", company_, target_}); });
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

    void clear() const {
        std::filesystem::remove_all(drives_ / "c/VIRMO/TEMP");
        std::filesystem::remove_all(target_);
        std::filesystem::create_directories(target_);
        ::sync();
    }

    double timed(const std::function<void()>& work) const {
        return bench::seconds(work, 5, [this] { clear(); });
    }

    test::Drives drives_{test::Scratch::Place::disk};
    std::string company_ = drives_ / "c/VIRMO/FIRMA";
    std::string target_ = drives_ / "d/ZALOHA/FIRMA";
};

}  // namespace

int main() {
    Contest contest;
    bench::Figures figures("Automatic backup of 1,000,000 rows");

    const double plain = contest.ours(false);
    figures.require(contest.megabytes_written() > 150, "the copies hold all rows");
    figures.ratio("plain, against cp -r", plain, contest.peer(R"(cp -r "$1"/. "$2")"), 1.5);

    const double packed = contest.ours(true);
    const double packed_size = contest.megabytes_written();
    figures.ratio("packed, against tar | pigz", packed,
                  contest.peer(R"(tar -cC "$1" . | pigz > "$2"/firma.tgz)"), 1.0);
    figures.at_most("size of the volumes, against tar | pigz", packed_size / contest.megabytes_written(), 1.2,
                    "x");

    const double plain_peak = contest.peak_megabytes(false);
    const double packed_peak = contest.peak_megabytes(true);
    figures.at_most("peak memory, plain", plain_peak, 100, "MB");
    figures.at_most("peak memory, packed", packed_peak, 100, "MB");

    // A tenth is the noise of the allocator and of the threads' timing.
    prepare(contest.drives(), grow_tenfold);
    figures.at_most("peak memory on ten times the data, plain", contest.peak_megabytes(false) / plain_peak,
                    1.1, "x");
    figures.at_most("peak memory on ten times the data, packed", contest.peak_megabytes(true) / packed_peak,
                    1.1, "x");
    return figures.exit_status();
}
