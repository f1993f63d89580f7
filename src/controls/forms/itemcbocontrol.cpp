/*
 * Fills a combo box with the views that an item table offers for one browsed table, and reports a
 * change of choice. Filling filters the item table, turns each available row into an item with a
 * key, a tag and an indentation, and then shows the item that fits the current key. A choice by
 * the user and one by the program both end in an assignment to `vhodnota`, and its handler is the
 * place that calls the hook.
 */
#include "controls/forms/itemcbocontrol.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

#include "controls/conditions.h"
#include "controls/system_tables.h"
#include "platform/gui/pictures.h"

namespace virmo::controls {
namespace {

constexpr int tag_role = itemcbocontrol::indentation_role + 1;
constexpr int pixels_of_a_level = 8;

class Indenter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        indented.rect.adjust(pixels_of_a_level * index.data(itemcbocontrol::indentation_role).toInt(), 0, 0,
                             0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

/// Only the first kind of placeholder that the text holds is filled in.
std::string with_year(const std::string& caption, int this_year) {
    // The order here decides, not the order in the text: in 2024 "{rrrr} a {rrrr-1}" becomes
    // "{rrrr} a 2023".
    constexpr std::pair<std::string_view, int> years_back[] = {
        {"{rrrr-1}", 1}, {"{rrrr-2}", 2}, {"{rrrr}", 0}};
    for (const auto& [placeholder, back] : years_back) {
        if (text::contains(caption, placeholder)) {
            return text::replace_all(caption, placeholder, fmt::format("{:04}", this_year - back));
        }
    }
    return caption;
}

bool is_all_rows(const db::Row& row) {
    return row.trimmed("zobrdbf").starts_with("ALL");
}

}  // namespace

itemcbocontrol::itemcbocontrol(gui::Form& form) : form_(form) {
    setParent(&form);
    setItemDelegate(new Indenter(this));
    view()->setIconSize(iconSize());
    on_change = [this] { vhodnota = value(); };
    vhodnota.on_assign = [this](const std::string& key) {
        // The old key is replaced before the hook runs, whether or not the keys match, so an
        // assignment made inside the hook is compared with the newest key.
        if (!matches(std::exchange(previous_key_, key), key) && zmenahodnoty) zmenahodnoty();
    };
}

bool itemcbocontrol::naplnobsah() {
    const runtime::SessionGuard in_session(form_.runtime(), form_.session());
    clear();
    db::Cursor& items = system_table(form_.runtime(), cdabaitem);
    items.set_filter(selection());

    const std::vector<db::Row> rows = items.collect(db::without_deleted());
    for (const db::Row& row : rows) {
        if (is_available(form_.runtime(), row)) add(row);
    }
    show_item_of(vhodnota.get());
    // Rows that are not available count here too, so the result can be true although the box stays
    // empty.
    return !rows.empty();
}

std::string itemcbocontrol::selection() const {
    // Without a table the two switches below have no effect.
    if (text::is_blank(cdaba)) return {};
    std::vector<std::string> choices{comparison("ALLTRIM(kmendbf)", "==", cdaba)};
    if (zobraz_all) choices.emplace_back("LEFT(LTRIM(kmendbf),3)=='ALL'");
    if (zobraz_del) choices.emplace_back("LEFT(zobrdbf,3)=='DEL'");
    return text::join(choices, " .OR. ");
}

std::string itemcbocontrol::text_of(const db::Row& row) const {
    if (is_all_rows(row) && !text::is_blank(textall)) return text::trim(textall);

    runtime::Runtime& runtime = form_.runtime();
    std::string caption = foreign_text(runtime, row, "text");
    if (caption.empty()) {
        caption = row.trimmed("text");
        if (!speaks_slovak(runtime) && runtime.has_program("lncap"))
            caption = runtime.run_program("lncap", {caption}).text();
    }
    return with_year(caption, runtime.clock.today().year());
}

void itemcbocontrol::add(const db::Row& row) {
    add_item(text_of(row), row.trimmed("zobrdbf") + "_",
             gui::icon(form_.runtime().files, row.trimmed("image")));
    setItemData(count() - 1, gui::to_qt(row.trimmed("pole")), tag_role);
    // Two levels of 8 pixels put an item 16 pixels to the right of the all-rows item.
    setItemData(count() - 1, nidentation && !is_all_rows(row) ? 2 : 0, indentation_role);
}

void itemcbocontrol::show_item_of(std::string_view key) {
    const QString wanted = gui::to_qt(text::trim_view(key));
    const auto fits = [&](int item) { return wanted.startsWith(itemData(item).toString().chopped(1)); };
    // The search runs from the end, so the last of several fitting items wins, and item 0 is taken
    // unchecked when no other fits or the key is blank. The key "AB_" fits both "A_" and "AB_",
    // because an item's final character is dropped before the comparison. An empty box gives -1,
    // which selects nothing.
    int item = count() - 1;
    while (item > 0 && (wanted.isEmpty() || !fits(item))) --item;
    setCurrentIndex(item);
}

void itemcbocontrol::begin_with(const std::string& key) {
    show_item_of(key);
    setItemData(currentIndex(), gui::to_qt(key));
    vhodnota = key;
}

std::string itemcbocontrol::tag() const {
    return gui::from_qt(currentData(tag_role).toString());
}

}  // namespace virmo::controls
