/*
 * Collects the pages of a report and then shows them one at a time in a window. Each added page
 * goes into a spool; finishing opens the window over it, unless it is empty. Changing the page
 * number or the zoom reads the page from the spool again and redraws it. Printing reads all the
 * pages once more and passes them to a print job.
 */
#include "platform/report/forms/preview.h"

#include <QComboBox>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSpinBox>

#include "platform/report/forms/desk_window.h"
#include "platform/report/painter.h"
#include "platform/report/spool.h"

namespace virmo::report {
namespace {

// The zoom steps of `PreviewOptions::zoom_step`, which counts them from 1.
constexpr int zoom_percents[] = {10, 25, 50, 75, 100, 150, 200, 300, 500};

class PageView final : public QWidget {
public:
    void show_page(Page page, int percent) {
        page_ = std::move(page);
        // Pixels for one unit of `Length`: at 96 pixels to the inch and 50 %, an inch of paper
        // takes 48 pixels.
        scale_ = logicalDpiX() / inch * percent / 100;
        setFixedSize((QSizeF(page_.paper.width, page_.paper.height) * scale_).toSize());
        update();
    }

private:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        // The rectangle of the event is in pixels, so it is filled before the painter is scaled to
        // `Length`s.
        painter.fillRect(event->rect(), Qt::white);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale_, scale_);
        for (const Mark& mark : page_.marks) marks_.draw(painter, mark);
    }

    Page page_;
    double scale_ = 1;
    MarkPainter marks_;
};

class PreviewWindow final : public DeskWindow {
public:
    // Both arguments are kept by reference and must outlive the window.
    PreviewWindow(Spool& pages, const PreviewOptions& options)
        : DeskWindow(options.caption), pages_(pages), options_(options) {
        desk_->setWidget(view_);
        add_page_commands();
        toolbar_->addSeparator();
        add_zoom();
        toolbar_->addSeparator();
        if (options.start_printing) add_command("Tlačiť", QKeySequence::Print, [this] { print(); });
        add_command("Zavrieť", {}, [this] { accept(); });
        if (const auto& area = options.area) setGeometry(area->left, area->top, area->width, area->height);
        refresh();
        desk_->setFocus();
    }

private:
    void add_page_commands() {
        // Needs at least one page, which `PreviewOutput::finish` sees to. The spin box holds its
        // value within the range, so the commands for the previous and next page do nothing at
        // either end.
        number_->setRange(1, static_cast<int>(pages_.size()));
        number_->setSuffix(QString(" / %1").arg(number_->maximum()));
        connect(number_, &QSpinBox::valueChanged, this, [this] { refresh(); });

        add_command("Prvá", Qt::Key_Home, [this] { number_->setValue(1); });
        add_command("Späť", Qt::Key_PageUp, [this] { number_->setValue(number_->value() - 1); });
        toolbar_->addWidget(number_);
        add_command("Ďalej", Qt::Key_PageDown, [this] { number_->setValue(number_->value() + 1); });
        add_command("Posledná", Qt::Key_End, [this] { number_->setValue(number_->maximum()); });
    }

    void add_zoom() {
        for (const int percent : zoom_percents) zoom_->addItem(QString("%1 %").arg(percent), percent);
        // A step outside the list takes the nearest one: 0 gives 10 %, 5 gives 100 % and 12 gives
        // 500 %.
        zoom_->setCurrentIndex(std::clamp(options_.zoom_step, 1, zoom_->count()) - 1);
        connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
        toolbar_->addWidget(zoom_);
    }

    void refresh() {
        // Page numbers count from 1, the spool from 0. When reading fails, the view keeps the page
        // it had.
        guarded(
            [this] { view_->show_page(pages_.read(number_->value() - 1), zoom_->currentData().toInt()); });
        desk_->verticalScrollBar()->setValue(0);
    }

    void print() {
        // No job means that the person cancelled. An `Error` on the way is shown by `add_command`,
        // and then `finish` is not reached.
        if (const auto job = options_.start_printing()) {
            for (std::size_t index = 0; index < pages_.size(); ++index) job->add(pages_.read(index));
            job->finish();
        }
    }

    Spool& pages_;
    const PreviewOptions& options_;
    PageView* view_ = new PageView;
    QSpinBox* number_ = new QSpinBox;
    QComboBox* zoom_ = new QComboBox;
};

class PreviewOutput final : public Output {
public:
    explicit PreviewOutput(PreviewOptions options) : options_(std::move(options)) {}

    void add(const Page& page) override { pages_.add(page); }
    void finish() override {
        // `exec` returns when the window is closed, so the spool and the options outlive it.
        if (pages_.size() > 0) PreviewWindow(pages_, options_).exec();
    }

private:
    PreviewOptions options_;
    Spool pages_;
};

}  // namespace

std::unique_ptr<Output> preview_output(PreviewOptions options) {
    return std::make_unique<PreviewOutput>(std::move(options));
}

}  // namespace virmo::report
