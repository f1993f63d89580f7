#include "platform/host/write_behind.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "support/process.h"

namespace virmo::host {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// What the files of a test went through, and the threads that wrote them.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> steps;
    std::set<std::thread::id> writers;

    void note(std::string step) {
        const std::scoped_lock lock(mutex);
        steps.push_back(std::move(step));
    }
};

/// A file in memory that notes its writes and its closing, and fails the write of `failing` bytes.
class NotedFile final : public File {
public:
    NotedFile(std::string name, Journal& journal, std::string failing = {})
        : File(std::move(name)), journal_(journal), failing_(std::move(failing)) {}
    ~NotedFile() override { journal_.note(name() + " closed"); }

    std::size_t read_some(std::uint64_t offset, std::span<char> out) override {
        return content_.read_some(offset, out);
    }
    void write(std::uint64_t offset, std::string_view bytes) override {
        if (!failing_.empty() && bytes == failing_) fail(Errc::disk_full, "{} is full", name());
        journal_.note(fmt::format("{} {} {}", name(), offset, bytes));
        journal_.writers.insert(std::this_thread::get_id());
        content_.write(offset, bytes);
    }
    std::uint64_t size() override { return content_.size(); }
    void truncate(std::uint64_t size) override {
        journal_.note(fmt::format("{} cut {}", name(), size));
        content_.truncate(size);
    }
    void sync() override { journal_.note(name() + " synced"); }

private:
    Journal& journal_;
    std::string failing_;
    MemoryFile content_{"content"};
};

TEST(WriteBehind, FilesAreWrittenInTheOrderAskedOnAThreadOfItsOwn) {
    Journal journal;
    WriteBehind writer;
    {
        std::unique_ptr<File> first =
            writer.file("a", [&] { return std::make_unique<NotedFile>("a", journal); });
        std::unique_ptr<File> second =
            writer.file("b", [&] { return std::make_unique<NotedFile>("b", journal); });
        first->write(0, "head");
        second->write(0, "xy");
        std::string taken = "tail";
        first->write_taking(4, taken);
        EXPECT_TRUE(taken.empty());
        first->once_written(
            [&](File& written) { journal.note(fmt::format("a holds {}", written.read_all())); });
        first->truncate(6);
        // Known at once, while the writes may still wait.
        EXPECT_EQ(first->size(), 6);
        EXPECT_EQ(second->size(), 2);
        // Asked what it holds, a file waits for its writes; a sync is the caller's.
        EXPECT_EQ(first->read_all(), "headta");
        first->sync();
    }
    writer.wait();
    EXPECT_THAT(journal.steps, ElementsAre("a 0 head", "b 0 xy", "a 4 tail", "a holds headtail", "a cut 6",
                                           "a synced", "b closed", "a closed"));
    EXPECT_FALSE(journal.writers.contains(std::this_thread::get_id()));
}

TEST(WriteBehind, AFailedWriteFailsItsFileAndTheWaitButNoOtherFile) {
    Journal journal;
    WriteBehind writer;
    std::unique_ptr<File> failing =
        writer.file("a", [&] { return std::make_unique<NotedFile>("a", journal, "bad"); });
    std::unique_ptr<File> other = writer.file("b", [&] { return std::make_unique<NotedFile>("b", journal); });
    failing->write(0, "bad");
    failing->write(3, "later");
    bool told = false;
    failing->once_written([&](File&) { told = true; });
    other->write(0, "good");

    EXPECT_THROW(writer.wait(), Error);
    try {
        failing->status();
        ADD_FAILURE() << "the failed file went on";
    } catch (const Error& error) {
        EXPECT_EQ(error.code(), Errc::disk_full);
        EXPECT_THAT(error.what(), HasSubstr("a is full"));
    }
    EXPECT_THROW(writer.check(), Error);
    EXPECT_EQ(other->read_all(), "good");
    EXPECT_FALSE(told);
    EXPECT_THAT(journal.steps, ElementsAre("b 0 good"));
}

TEST(WriteBehind, AFileThatCannotBeOpenedFailsAsItsOpeningDid) {
    WriteBehind writer;
    std::unique_ptr<File> file =
        writer.file("a", []() -> std::unique_ptr<File> { fail(Errc::access_denied, "a is not ours"); });
    file->write(0, "bytes");
    EXPECT_THROW(file->sync(), Error);
    EXPECT_THROW(writer.wait(), Error);
}

// Half of the writes hand over their memory: at 40 bytes of batches of 64 they take a batch's, two of which
// go round all files. Each write covers the end of the one before, so a batch written out of its turn
// leaves other bytes there.
TEST(WriteBehind, UnderATightBoundEveryWriteReachesItsFile) {
    Journal journal;
    WriteBehind writer(64, 2);
    std::vector<std::unique_ptr<File>> files;
    std::string expected;
    for (int number = 0; number < 20; ++number) {
        const std::string name = fmt::format("f{}", number);
        files.push_back(writer.file(name, [&, name] { return std::make_unique<NotedFile>(name, journal); }));
        expected.clear();
        for (int piece = 0; piece < 10; ++piece) {
            std::string bytes(40, 'a' + piece);
            expected.resize(piece * 30);
            expected += bytes;
            if (piece % 2 == 0) {
                files.back()->write(piece * 30, bytes);
                continue;
            }
            files.back()->write_taking(piece * 30, bytes);
            ASSERT_TRUE(bytes.empty());
        }
    }
    writer.wait();
    for (const auto& file : files) EXPECT_EQ(file->read_all(), expected) << file->name();
}

// Where the system refuses a thread, each turn is taken as it is asked for, and waiting returns at once.
TEST(WriteBehind, WithoutAThreadOfItsOwnTheFilesAreWrittenAtOnceAndAWaitReturns) {
    test::Child child([] {
        // The stacks of threads that ended are kept for the next: these take them all.
        std::promise<void> end;
        const std::shared_future<void> ended = end.get_future().share();
        std::vector<std::thread> holders;
        for (int thread = 0; thread < 16; ++thread) holders.emplace_back([ended] { ended.wait(); });
        // Room for small allocations, none for the stack of a new thread.
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        const rlim_t room = pages * ::sysconf(_SC_PAGESIZE) + (2 << 20);
        const rlimit limit{room, room};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) throw std::runtime_error("no limit");
        // A wait that never returns ends the child by its alarm.
        ::alarm(5);
        {
            Journal journal;
            WriteBehind writer;
            std::unique_ptr<File> file =
                writer.file("a", [&] { return std::make_unique<NotedFile>("a", journal); });
            file->write(0, "bytes");
            writer.wait();
            if (file->read_all() != "bytes" || journal.writers != std::set{std::this_thread::get_id()})
                throw std::runtime_error("not written here");
        }
        end.set_value();
        for (std::thread& holder : holders) holder.join();
    });
    EXPECT_EQ(child.wait(), 0);
}

// A writer that runs ahead of the disk waits once the bytes that wait reach the bound, or once every batch
// waits: it is never more than a few writes ahead of the one being taken, while without a bound all of them
// would wait before the first.
TEST(WriteBehind, AWriterThatRunsAheadWaitsForTheBytesThatWait) {
    /// Notes how many writes its caller had asked for when each of its own is taken.
    class Counting final : public File {
    public:
        Counting(std::atomic<int>& asked, std::vector<int>& ahead)
            : File("a"), asked_(asked), ahead_(ahead) {}
        std::size_t read_some(std::uint64_t, std::span<char>) override { return 0; }
        void write(std::uint64_t, std::string_view) override {
            ahead_.push_back(asked_.load() - static_cast<int>(ahead_.size()));
        }
        std::uint64_t size() override { return 0; }
        void truncate(std::uint64_t) override {}
        void sync() override {}

    private:
        std::atomic<int>& asked_;
        std::vector<int>& ahead_;
    };
    for (const bool taking : {false, true}) {
        SCOPED_TRACE(taking ? "batches" : "small writes");
        std::atomic<int> asked = 0;
        std::vector<int> ahead;
        {
            WriteBehind writer(64);
            const std::unique_ptr<File> file =
                writer.file("a", [&] { return std::make_unique<Counting>(asked, ahead); });
            for (int piece = 0; piece < 200; ++piece) {
                std::string bytes(40, 'x');
                if (taking) {
                    file->write_taking(piece * 40, bytes);
                } else {
                    file->write(piece * 40, bytes);
                }
                ++asked;
            }
            writer.wait();
        }
        ASSERT_EQ(ahead.size(), 200U);
        EXPECT_LE(std::ranges::max(ahead), 4);
    }
}

}  // namespace
}  // namespace virmo::host
