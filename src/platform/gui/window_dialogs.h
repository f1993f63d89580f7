#pragma once

#include <memory>

#include "platform/host/dialogs.h"
#include "platform/host/files.h"

class QFileDialog;

namespace virmo::gui {

class NoticeWindow;

/// Message boxes, notices and pickers as windows. Qt must have been started.
class WindowDialogs : public host::Dialogs {
public:
    /// `title` is that of a box without its own caption while there is no main window.
    WindowDialogs(const host::Files& files, std::string title);
    ~WindowDialogs() override;

    host::Button show(const host::Message& message) override;
    bool attended() const override { return true; }

    void notice(const std::string& text) override;
    void wait_notice(const std::string& text, std::optional<host::Milliseconds> time) override;
    void clear_notice() override;
    /// Without a main window, to standard error.
    void write_line(const std::string& text) override;

    std::optional<std::string> choose_directory(const std::string& start,
                                                const std::string& caption) override;
    std::optional<std::string> choose_file(const std::string& extension, const std::string& caption) override;

private:
    std::string title_or(const std::string& caption) const;
    std::optional<std::string> pick(QFileDialog& picker, const std::string& start,
                                    const std::string& caption);

    const host::Files& files_;
    std::string title_;
    std::unique_ptr<NoticeWindow> notice_;
};

}  // namespace virmo::gui
