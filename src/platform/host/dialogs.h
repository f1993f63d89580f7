#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/clock.h"

namespace virmo::host {

/// The flags of a message box. Add up one set of buttons, one icon and one default button.
namespace box {
constexpr int ok = 0, ok_cancel = 1, abort_retry_ignore = 2, yes_no_cancel = 3, yes_no = 4, retry_cancel = 5;
constexpr int error = 16, question = 32, warning = 48, information = 64;
constexpr int second_default = 256, third_default = 512;
}  // namespace box

enum class Button { timed_out = -1, ok = 1, cancel, abort, retry, ignore, yes, no };

struct Message {
    std::string text;
    int flags = box::ok;
    std::string caption;  ///< empty: the application's own title
    std::optional<Milliseconds> timeout;

    std::vector<Button> buttons() const;
    Button default_button() const;
    /// One of the icons of `box`, or 0.
    int icon() const { return flags & 0x70; }

    friend bool operator==(const Message&, const Message&) = default;
};

/// Everything that the engines say to a person or ask of one.
class Dialogs : Pinned {
public:
    virtual ~Dialogs() = default;

    /// Shows a message box and gives the button that closed it.
    virtual Button show(const Message& message) = 0;
    Button message(std::string text, int flags = box::ok, std::string caption = {}) {
        return show({std::move(text), flags, std::move(caption)});
    }
    /// Whether the answer was Yes.
    bool confirm(std::string text, int flags, std::string caption) {
        return message(std::move(text), flags, std::move(caption)) == Button::yes;
    }
    /// False when nobody is there: a step that needs a person, such as the next diskette, must then fail.
    virtual bool attended() const = 0;

    /// A notice that stays until the next one or `clear_notice`. Does not wait.
    virtual void notice(const std::string& text) = 0;
    /// A notice that waits until the time is over or, without a time, for a key or a click.
    virtual void wait_notice(const std::string& text, std::optional<Milliseconds> time = {}) = 0;
    virtual void clear_notice() = 0;
    /// A line on the main window.
    virtual void write_line(const std::string& text) = 0;

    // Both take and give the suite's paths; nothing when the person cancels.
    virtual std::optional<std::string> choose_directory(const std::string& start,
                                                        const std::string& caption) = 0;
    virtual std::optional<std::string> choose_file(const std::string& extension,
                                                   const std::string& caption) = 0;
};

/// Shows a notice until the end of the scope.
class [[nodiscard]] Notice : Pinned {
public:
    Notice(Dialogs& dialogs, const std::string& text) : dialogs_(dialogs) { dialogs.notice(text); }
    ~Notice() { dialogs_.clear_notice(); }

private:
    Dialogs& dialogs_;
};

/// For a run without a display: writes to a stream and never waits. A question takes its default answer.
class ConsoleDialogs final : public Dialogs {
public:
    explicit ConsoleDialogs(std::ostream& out) : out_(out) {}

    Button show(const Message& message) override;
    bool attended() const override { return false; }
    /// Progress notices would only fill a log.
    void notice(const std::string&) override {}
    void wait_notice(const std::string& text, std::optional<Milliseconds>) override { write_line(text); }
    void clear_notice() override {}
    void write_line(const std::string& text) override;
    std::optional<std::string> choose_directory(const std::string&, const std::string&) override {
        return {};
    }
    std::optional<std::string> choose_file(const std::string&, const std::string&) override { return {}; }

private:
    std::ostream& out_;
};

}  // namespace virmo::host
