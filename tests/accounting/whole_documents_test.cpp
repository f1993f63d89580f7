// A document is stored whole or not at all, whatever colleagues and the machine do.

#include <csignal>
#include <fstream>
#include <list>
#include <random>

#include "books_fixture.h"
#include "support/process.h"

namespace virmo::accounting {
namespace {

using namespace testing;

class WholeDocuments : public Books {
protected:
    explicit WholeDocuments(Home home = Home::local) : Books(home) {}

    /// By document key: its rows in the register, the journal and the VAT book, as "1 3 1".
    std::map<std::string, std::string> row_counts() {
        // A key found in any of the tables gets an entry whose counts start at zero, so journal
        // rows left without their document show as "0 3 0" instead of going unnoticed.
        std::map<std::string, std::array<int, 3>> counts;
        for (int column = 0; const char* table : {"doklady", "pdennik", "pdph"}) {
            for (const std::string& key : stored(table, "pdoklad")) ++counts[key][column];
            ++column;
        }
        std::map<std::string, std::string> shown;
        for (const auto& [key, rows] : counts)
            shown[key] = fmt::format("{} {} {}", rows[0], rows[1], rows[2]);
        return shown;
    }
};

class OnBothHomes : public WholeDocuments, public testing::WithParamInterface<Home> {
protected:
    // GetParam() is static, so it may be called before the bases are constructed.
    OnBothHomes() : WholeDocuments(GetParam()) {}
};
ON_BOTH_HOMES(OnBothHomes);

TEST_P(OnBothHomes, EightWorkstationsLoseNoneAndShareNoNumber) {
    constexpr int processes = 8, each = 200;
    const auto work = [&](int me) {
        test::AppWorkstation own = installation.workstation();
        enter(own);
        own.session.storage.patience = std::chrono::seconds(60);
        // Throwing makes an error end the child's work instead of passing for a refused save.
        own.runtime.error_handler = [](const Error& error) { throw std::runtime_error(error.what()); };
        test::NumberedInvoiceForm form(own);
        // Clocks that lie within a few milliseconds of each other make the keys clash often.
        std::mt19937 random(me);
        int refused = 0;
        // Only a stored invoice advances saved, while attempt advances each time and gives a retry
        // a new text. Saved, refused, saved leaves saved at 2, refused at 1 and attempt at 3.
        for (int saved = 0, attempt = 0; saved < each; ++attempt) {
            own.clock.set(own.clock.now());
            own.clock.sleep(host::Milliseconds(random() % 60));
            const bool is_saved = form.issue(fmt::format("{}-{}", me, attempt), 100 + saved);
            saved += is_saved;
            refused += !is_saved;
        }
        // The parent does not see a child's variables, so the count goes through a file.
        std::ofstream(installation / fmt::format("refused{}", me)) << refused;
    };
    std::list<test::Child> children;
    for (int me = 0; me < processes; ++me) children.emplace_back([&, me] { work(me); });
    // Waiting begins after all are started, so the processes overlap.
    for (test::Child& child : children) ASSERT_EQ(child.wait(), 0);
    int refused = 0;
    for (int me = 0; me < processes; ++me) {
        int count = 0;
        std::ifstream(installation / fmt::format("refused{}", me)) >> count;
        refused += count;
    }
    // Clashing keys were refused, and left nothing behind.
    EXPECT_GT(refused, 0);

    const auto counts = row_counts();
    // Two documents under one key would merge to "2 6 2" and leave fewer than 1600 keys.
    EXPECT_THAT(counts, AllOf(SizeIs(processes * each), Each(Pair(_, "1 3 1"))));
    const Lines numbers = stored("doklady", "doklad");
    EXPECT_EQ(std::set(numbers.begin(), numbers.end()).size(), processes * each);
    EXPECT_EQ(pc.open("pdennik").sum("ma_dat"), pc.open("pdennik").sum("dal"));
}

TEST_F(WholeDocuments, KillAtAnyWriteOfASaveLeavesAllItsRowsOrNone) {
    std::size_t kills = 0;
    // Run n, counted from zero, is killed at change n, and kills then grows by one. The first save
    // that finishes before its turn ends the loop, so the number of writes need not be known.
    for (bool killed = true; killed; kills += killed) {
        const std::string key = std::to_string(kills);
        test::Child child([&] {
            test::AppWorkstation own = installation.at_company();
            test::InvoiceForm form(own);
            form.enter(key);
            // Set after enter(), so the count covers the changes that save() makes.
            own.disk.on_change = [changes = std::size_t{0}, kills](std::string_view,
                                                                   const std::string&) mutable {
                if (changes++ == kills) std::raise(SIGKILL);
            };
            if (!form.save()) throw std::runtime_error("The save was refused");
            own.disk.on_change = {};
        });
        const int status = child.wait();
        killed = status == 128 + SIGKILL;
        ASSERT_TRUE(killed || status == 0);

        const auto counts = row_counts();
        ASSERT_THAT(counts, Each(Pair(_, "1 3 1"))) << "killed at write " << kills;
        EXPECT_TRUE(killed || counts.contains(key));
    }
    // If every killed save had still left its document, there would be kills + 1 with the last
    // one; fewer than kills means that at least two of the killed saves left none.
    EXPECT_LT(row_counts().size(), kills);
}

}  // namespace
}  // namespace virmo::accounting
