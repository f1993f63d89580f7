#pragma once

#include <deque>
#include <functional>
#include <iosfwd>

#include "platform/host/dialogs.h"
#include "platform/host/programs.h"

namespace virmo::host {
std::ostream& operator<<(std::ostream& out, const Message& message);
}

namespace virmo::test {

/// Stands still unless it is told to sleep or set.
class ManualClock final : public host::Clock {
public:
    DateTime now() const override { return start_.plus_seconds((elapsed_ - set_at_).count() / 1000); }
    int millisecond() const override { return static_cast<int>((elapsed_ - set_at_).count() % 1000); }
    host::Milliseconds elapsed() const override { return elapsed_; }
    void sleep(host::Milliseconds duration) override { elapsed_ += duration; }

    void set(DateTime now) { start_ = now, set_at_ = elapsed_; }

private:
    DateTime start_{Date(2025, 3, 12), 10, 30};  // a Wednesday
    host::Milliseconds elapsed_{};
    host::Milliseconds set_at_{};
};

/// Records what was shown and answers from a script; when that runs out, with the default button.
class ScriptedDialogs final : public host::Dialogs {
public:
    std::deque<host::Button> answers;
    /// For `choose_directory` and `choose_file`; when they run out, the person cancels.
    std::deque<std::string> choices;
    /// What the person does while a box is open, such as changing a diskette.
    std::function<void(const host::Message&)> on_message;
    bool person_present = true;

    std::vector<host::Message> messages;
    std::vector<std::string> notices;
    std::vector<std::string> lines;
    bool notice_showing = false;

    /// The texts of the message boxes.
    std::vector<std::string> texts() const;

    host::Button show(const host::Message& message) override;
    bool attended() const override { return person_present; }
    void notice(const std::string& text) override { notices.push_back(text), notice_showing = true; }
    void wait_notice(const std::string& text, std::optional<host::Milliseconds>) override {
        notices.push_back(text), notice_showing = false;
    }
    void clear_notice() override { notice_showing = false; }
    void write_line(const std::string& text) override { lines.push_back(text); }
    std::optional<std::string> choose_directory(const std::string&, const std::string&) override {
        return choice();
    }
    std::optional<std::string> choose_file(const std::string&, const std::string&) override {
        return choice();
    }

private:
    std::optional<std::string> choice();
};

/// Starts nothing and remembers what it was asked to start.
class RecordedPrograms final : public host::Programs {
public:
    std::vector<std::vector<std::string>> started;
    bool succeeds = true;

    bool start(const std::vector<std::string>& command, const std::string&) override {
        started.push_back(command);
        return succeeds;
    }
};

}  // namespace virmo::test
