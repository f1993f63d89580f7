#include "platform/host/write_behind.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>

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

TEST(WriteBehind, TheWritesThatWaitTakeBoundedMemoryAndAllReachTheirFiles) {
    Journal journal;
    WriteBehind writer(64);
    std::vector<std::unique_ptr<File>> files;
    for (int number = 0; number < 20; ++number) {
        const std::string name = fmt::format("f{}", number);
        files.push_back(writer.file(name, [&, name] { return std::make_unique<NotedFile>(name, journal); }));
        for (int piece = 0; piece < 10; ++piece)
            files.back()->write(piece * 40, std::string(40, 'a' + piece));
    }
    writer.wait();
    for (const auto& file : files) {
        std::string expected;
        for (int piece = 0; piece < 10; ++piece) expected += std::string(40, 'a' + piece);
        EXPECT_EQ(file->read_all(), expected) << file->name();
    }
}

}  // namespace
}  // namespace virmo::host
