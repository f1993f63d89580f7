// Proposing a number must not grow with the register, also when the highest number has to be searched for.

#include "accounting/autcis.h"
#include "harness.h"
#include "platform/db/transaction.h"
#include "support/installation/installation.h"

namespace virmo {
namespace {

// A kind of document to propose a number for. The type, prefix and suffix go to ctypobratu,
// dokpred and dokza.
struct Case {
    const char* what;
    const char* type;
    const char* prefix;
    const char* suffix;
};

/// Nearly all documents are of the type PK01, and numbered like "123456/24" or "P123456".
constexpr Case cases[] = {
    {"highest number behind a prefix", "", "P", ""},
    {"highest number of a new year's suffix", "PK01", "", "/25"},
    {"highest number of a rare type", "OF01", "P", ""},
};

class Books {
public:
    explicit Books(int documents) {
        db::Cursor& register_ = pc_.open("doklady");
        db::Batch batch(register_);
        const auto add = [&](const std::string& number, const char* type) {
            register_.append({{"pdoklad", type + number}, {"doklad", number}, {"typobratu", type}});
        };
        // These two rows are the only ones of type OF01 and of suffix /25, so the search has a
        // single match among all the others.
        add("P1", "OF01");
        add("1/25", "PK01");
        // Starts at 2 because two rows are already there, which makes the total exactly
        // `documents`. Even counters give numbers like 2/24, odd ones like P3.
        for (int counter = 2; counter < documents; ++counter) {
            add(counter % 2 == 0 ? fmt::format("{}/24", counter) : fmt::format("P{}", counter), "PK01");
        }
        batch.commit();
    }

    double seconds_to_propose(const Case& each) {
        accounting::autcis numbers(pc_.runtime, "doklady", {.cdbpredloha = "", .ctypobratu = each.type});
        numbers.dokautcis = numbers.lhladajmax = true;
        numbers.dokpred = each.prefix;
        numbers.dokza = each.suffix;
        // Repeats 200 proposals per run, since one alone would be too short to time well. The
        // setup of the object stays outside the timing.
        const double taken = bench::seconds([&] {
            for (int round = 0; round < 200; ++round) {
                numbers.autcis_();
                // Undoes the round's proposal. The check in main relies on this: after 200 rounds
                // the number must still be the first one proposed.
                numbers.zrusblok(true);
            }
        });
        proposed += numbers.cndokcislo + " ";
        return taken;
    }

    // The last number of each case, each followed by a space, in the order of the calls.
    std::string proposed;

private:
    test::Installation installation_;
    test::AppWorkstation pc_ = installation_.at_company();
};

}  // namespace
}  // namespace virmo

int main() {
    using namespace virmo;
    bench::Figures figures("200 proposals among 1,000,000 documents, against 10,000");
    Books small(10'000);
    Books large(1'000'000);
    for (const Case& each : cases) {
        // The register is 100 times larger, yet the time may only double, so a scan of all
        // documents would miss the limit.
        figures.ratio(each.what, large.seconds_to_propose(each), small.seconds_to_propose(each), 2);
    }
    // The highest odd counter is 999999, so P1000000 follows. After 1/25 comes 2/25, and OF01 has
    // only P1, which gives P2.
    figures.require(large.proposed == "P1000000 2/25 P2 ", "the right numbers were proposed");
    return figures.exit_status();
}
