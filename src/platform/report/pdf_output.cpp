/*
 * Writes a report as a PDF by way of memory: the painter draws into Qt's writer, the writer fills
 * the pending bytes, and these are moved to the replacement file after each page. Finishing
 * commits that file, unless there was no page.
 */
#include <QIODevice>
#include <QPdfWriter>

#include "platform/report/file_outputs.h"
#include "platform/report/painter.h"

namespace virmo::report {
namespace {

/// Holds what Qt writes until it is taken, so that a failing disk throws in our code and not through Qt's.
class PendingBytes final : public QIODevice {
public:
    PendingBytes() { open(WriteOnly); }

    std::string take() { return std::exchange(bytes_, {}); }

private:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* bytes, qint64 count) override {
        bytes_.append(bytes, count);
        return count;
    }

    std::string bytes_;
};

class PdfOutput final : public Output {
public:
    PdfOutput(const host::Files& files, std::string_view path, std::string_view title) : file_(files, path) {
        writer_.setTitle(QString::fromUtf8(title));
        writer_.setCreator("VIRMO");
    }

    void add(const Page& page) override {
        painter_.add(page);
        file_.append(pending_.take());
    }

    void finish() override {
        if (!painter_.finish()) return;
        // Ending the painter makes Qt write the rest of the PDF, so the bytes are taken once more
        // before the commit.
        file_.append(pending_.take());
        file_.commit();
    }

private:
    host::Replacement file_;
    PendingBytes pending_;
    // Declared after the device it writes to and before the painter that draws on it, so that each
    // outlives its user.
    QPdfWriter writer_{&pending_};
    PagedPainter painter_{writer_};
};

}  // namespace

std::unique_ptr<Output> pdf_output(const host::Files& files, std::string_view path, std::string_view title) {
    return std::make_unique<PdfOutput>(files, path, title);
}

}  // namespace virmo::report
