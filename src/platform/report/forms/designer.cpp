/*
 * Lets a person edit a report definition in a window of its own. `design` reads the file into a
 * canvas, which holds the definition while it is edited; the toolbar commands act on that canvas,
 * and each change it reports marks the window as modified. Saving writes the canvas's definition
 * back to the same path, and closing asks first when there are unsaved changes. The result tells
 * whether anything was saved while the window was open.
 */
#include "platform/report/forms/designer.h"

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include "platform/report/definition_file.h"
#include "platform/report/forms/canvas.h"
#include "platform/report/forms/desk_window.h"

namespace virmo::report {
namespace {

// The toolbar shows the tools in this order.
constexpr std::pair<const char*, Item::Kind> tools[] = {{"Text", Item::Kind::label},
                                                        {"Pole", Item::Kind::field},
                                                        {"Čiara", Item::Kind::line},
                                                        {"Rámček", Item::Kind::box},
                                                        {"Obrázok", Item::Kind::image}};

/// The bands that a report has at most one of, in the order that they are printed in.
constexpr std::pair<const char*, Band::Kind> single_bands[] = {{"Titul", Band::Kind::title},
                                                               {"Hlavička strany", Band::Kind::page_header},
                                                               {"Päta strany", Band::Kind::page_footer},
                                                               {"Záver", Band::Kind::summary}};

class DesignerWindow final : public DeskWindow {
public:
    // The "[*]" in the caption is where Qt shows its mark for a modified window. `canvas_` is
    // built from `path_`, so `path_` must stay declared before it.
    DesignerWindow(db::Session& session, std::string path)
        : DeskWindow("Návrh zostavy - " + host::path::name(path) + "[*]"),
          session_(session),
          path_(std::move(path)),
          canvas_(new Canvas(read_definition(session, path_))) {
        desk_->setWidget(canvas_);
        canvas_->on_change = [this] { setWindowModified(true); };
        canvas_->setFocus();

        add_command("Uložiť", QKeySequence::Save, [this] { save(); });
        toolbar_->addSeparator();
        for (const auto& tool : tools) {
            add_command(tool.first, {}, [this, kind = tool.second] { canvas_->place_next(kind); });
        }
        toolbar_->addSeparator();
        add_command("Vlastnosti", Qt::Key_F2, [this] { canvas_->edit_selected(); });
        add_command("Odstrániť", QKeySequence::Delete, [this] { canvas_->remove_selected(); });
        toolbar_->addSeparator();
        add_band_menu();
        add_command("Odstrániť pás", {}, [this] { canvas_->remove_selected_band(); });
        toolbar_->addSeparator();
        add_command("Zavrieť", {}, [this] { reject(); });
    }

    bool saved() const { return saved_; }

private:
    /// Offers only the bands that the report does not have yet, and any number of groups.
    void add_band_menu() {
        auto* menu = new QMenu(this);
        std::vector<std::pair<QAction*, Band::Kind>> singles;
        for (const auto& [caption, kind] : single_bands) {
            singles.emplace_back(menu->addAction(caption, [this, kind] { canvas_->add_band(kind); }), kind);
        }
        menu->addAction("Skupina", [this] { canvas_->add_group(); });
        // Bands come and go between two openings of the menu, so the actions are enabled anew just
        // before it shows. A report with a title has that action greyed until the title band is
        // removed.
        connect(menu, &QMenu::aboutToShow, this, [this, singles] {
            for (const auto& [action, kind] : singles) {
                action->setEnabled(std::ranges::find(canvas_->definition().bands, kind, &Band::kind) ==
                                   canvas_->definition().bands.end());
            }
        });

        auto* button = new QToolButton;
        button->setText("Pridať pás");
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        toolbar_->addWidget(button);
    }

    // The marks change only after the write has succeeded: when it throws, the window stays
    // modified and `saved_` keeps its value.
    void save() {
        write_definition(session_, canvas_->definition(), path_);
        saved_ = true;
        setWindowModified(false);
    }

    /// Every way of closing the window comes here. It stays open when the changes cannot be saved.
    void reject() override {
        // An unmodified window counts as answered with No. After Yes the window closes only if
        // `guarded` tells that the save went through; Cancel leaves it open.
        const int answer = isWindowModified() ? ask_about_changes() : QMessageBox::No;
        if (answer == QMessageBox::No || (answer == QMessageBox::Yes && guarded([this] { save(); }))) {
            DeskWindow::reject();
        }
    }

    int ask_about_changes() {
        QMessageBox question(QMessageBox::Question, "Návrh zostavy", "Uložiť zmeny v zostave ?", {}, this);
        question.addButton(QMessageBox::Yes)->setText("Áno");
        question.addButton(QMessageBox::No)->setText("Nie");
        question.addButton(QMessageBox::Cancel)->setText("Zrušiť");
        return question.exec();
    }

    db::Session& session_;
    std::string path_;
    Canvas* canvas_;
    // Stays true once a save has succeeded, even when later changes are dropped on closing.
    bool saved_ = false;
};

}  // namespace

bool design(db::Session& session, std::string_view path) {
    // The definition is saved where it was found.
    const std::string name = host::path::with_default_extension(path, report_extension);
    // When no file is found, the name itself is used, with its extension.
    DesignerWindow window(session, session.storage.files.find(name).value_or(name));
    window.exec();
    return window.saved();
}

}  // namespace virmo::report
