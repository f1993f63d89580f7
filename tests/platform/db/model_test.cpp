/*
 * Makes random changes to a table and to a plain vector of rows, and compares the two after each
 * round. A round picks a buffering mode and perhaps a transaction, changes some rows, and then
 * commits, reverts or rolls back. What the working session shows is compared before that end; what
 * is stored is read afterwards through the second workstation. Four tags of different kinds are
 * checked against orders computed from the vector.
 */
#include <numeric>
#include <random>
#include <set>

#include "platform/db/engine_fixture.h"

namespace virmo::db {
namespace {

struct ModelRow {
    int key = 0;
    std::string group;
    int amount = 0;
    std::string note;
    bool deleted = false;

    Values values() const { return {{"kluc", key}, {"skupina", group}, {"suma", amount}, {"pozn", note}}; }
    std::string line() const {
        return fmt::format("{}{}|{}|{}|{}", deleted ? "*" : "", key, group, amount, note);
    }
};
using Model = std::vector<ModelRow>;

std::vector<std::string> lines(const Model& model) {
    std::vector<std::string> all;
    for (const ModelRow& row : model) all.push_back(row.line());
    return all;
}

template <typename KeyOf>
std::vector<RecordNumber> ordered(const Model& model, KeyOf key_of) {
    std::vector<RecordNumber> records(model.size());
    std::iota(records.begin(), records.end(), 1);
    // Record numbers start at 1 and vector positions at 0. The stable sort leaves rows with equal
    // keys in record order, as the tags are expected to do.
    std::ranges::stable_sort(records, {}, [&](RecordNumber record) { return key_of(model[record - 1]); });
    return records;
}

class RandomWork : public Engine, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        const auto table = session.create_table("t", parse_fields("kluc I, skupina C(30), suma N(6), pozn M"),
                                                session.create_container("D"));
        table->add_tag({"kluc", "kluc", TagKind::primary});
        table->add_tag({"prvy", "skupina", TagKind::unique});
        // The last argument makes the tag descending, and its condition keeps deleted rows out.
        table->add_tag({"dolu", "suma", TagKind::regular, ".NOT. DELETED()", true});
        // Amounts run from -50 to 49. Adding 100 gives 50 to 149, without a sign, so the
        // right-aligned texts sort like the numbers.
        table->add_tag({"oboje", "skupina + STR(suma + 100, 6)"});
    }

    int below(std::size_t limit) { return static_cast<int>(random() % limit); }
    std::string any_group() { return std::string(1 + below(3), static_cast<char>('a' + below(4))); }

    void change_a_row(Cursor& table, Model& model) {
        // The number grows with each call and only its sign is random, so the primary key never
        // meets a duplicate, while negative keys still mix up the order.
        ModelRow row{++last_key * (below(2) == 0 ? 1 : -1), any_group(), below(100) - 50,
                     std::string(below(3) * 40, 'n')};
        if (model.empty() || below(2) == 0) {
            table.append(row.values());
            return model.push_back(row);
        }
        ModelRow& old = model[below(model.size())];
        // The search also places the cursor on the row that the following erase, recall or set
        // works on.
        ASSERT_TRUE(table.find("kluc", old.key));
        if (below(3) == 0) {
            old.deleted = !old.deleted;
            return old.deleted ? table.erase() : table.recall();
        }
        table.set(row.values());
        // Setting values leaves the deletion mark alone, so the model carries it over.
        row.deleted = old.deleted;
        old = row;
    }

    void expect_stored(const Model& model) {
        // The other workstation opens the table afresh, so it sees what was really stored and not
        // the buffers of the first session.
        const auto table = colleague.open_private("t");
        ASSERT_EQ(lines_of(*table), lines(model));
        const auto by = [&](const char* tag) { return table->set_order(tag), table->numbers(); };

        EXPECT_EQ(by("kluc"), ordered(model, [](const ModelRow& row) { return row.key; }));
        EXPECT_EQ(by("oboje"),
                  ordered(model, [](const ModelRow& row) { return std::pair(row.group, row.amount); }));

        auto firsts = ordered(model, [](const ModelRow& row) { return row.group; });
        std::set<std::string> seen;
        // A unique tag holds one record for each group, the first in record order; the later ones
        // are dropped here.
        std::erase_if(firsts,
                      [&](RecordNumber record) { return !seen.insert(model[record - 1].group).second; });
        EXPECT_EQ(by("prvy"), firsts);

        auto falling = ordered(model, [](const ModelRow& row) { return row.amount; });
        std::erase_if(falling, [&](RecordNumber record) { return model[record - 1].deleted; });
        // Reversing also turns ties round: records 1 and 2 with the same amount are expected as 2,
        // 1.
        std::ranges::reverse(falling);
        EXPECT_EQ(by("dolu"), falling);
    }

    std::mt19937 random{static_cast<unsigned>(GetParam())};
    int last_key = 0;
};

TEST_P(RandomWork, AgreesWithASimpleModel) {
    Model stored;
    for (int round = 0; round < 120 && !HasFailure(); ++round) {
        Cursor& table = session.use("t");
        const auto buffering = static_cast<Buffering>(1 + below(5));
        table.set_buffering(buffering);
        std::optional<Transaction> transaction;
        if (below(2) == 0) transaction.emplace(session);

        // This copy follows what the working session sees. It replaces the stored model only if
        // the round is neither reverted nor rolled back.
        Model shown = stored;
        for (int change = below(16); change > 0; --change) change_a_row(table, shown);
        ASSERT_EQ(lines_of(table), lines(shown));
        const std::string group = any_group();
        EXPECT_EQ(table.count(where("skupina", group)), std::ranges::count(shown, group, &ModelRow::group));

        // The model drops a whole round at once, so reverting is tried only in the modes from
        // pessimistic_table upwards.
        const bool reverts = buffering >= Buffering::pessimistic_table && below(4) == 0;
        reverts ? table.revert() : table.commit();
        const bool rolls_back = transaction && below(4) == 0;
        // The table is committed or reverted before the transaction ends, so a rollback must also
        // undo changes that the table has already committed.
        if (transaction) rolls_back ? transaction->roll_back() : transaction->commit();
        if (!reverts && !rolls_back) stored = shown;

        if (below(20) == 0) {
            // Packing needs the table exclusively, so the session's own cursor is closed first.
            // The rows after a removed one move up in the file just as they do in the vector.
            session.close("t");
            session.open_private("t", Sharing::exclusive)->pack();
            std::erase_if(stored, [](const ModelRow& row) { return row.deleted; });
        }
        expect_stored(stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWork, testing::Values(1, 2, 3));

}  // namespace
}  // namespace virmo::db
