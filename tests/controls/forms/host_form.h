#pragma once

#include <gmock/gmock.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include "platform/gui/form.h"
#include "support/qt/desk.h"

namespace virmo::test {

using Lines = std::vector<std::string>;

/// A form for a control to lie on. No error may reach the handler unless the test takes it.
struct HostForm : testing::Test, Desk {
    explicit HostForm(std::string name = "host") : form(runtime, std::move(name)) {
        session.hide_deleted = true;
        form.resize(480, 220);
    }
    ~HostForm() override { EXPECT_THAT(errors, testing::IsEmpty()); }

    /// Opens the form with the control filling it.
    void show(QWidget& control) {
        (new QVBoxLayout(&form))->addWidget(&control);
        form.start();
        settle();
    }

    db::Session& session = pc.session;
    gui::Form form;
};

/// The cells of each row joined by "|", with "[x]" or "[ ]" for a check box and "!" behind a bold row.
inline Lines shown(const QAbstractItemView& view) {
    const QAbstractItemModel& model = *view.model();
    Lines lines;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            const QVariant tick = model.index(row, column).data(Qt::CheckStateRole);
            const char* box = !tick.isValid() ? "" : tick.toInt() == Qt::Checked ? "[x]" : "[ ]";
            cells << box + model.index(row, column).data().toString();
        }
        const bool bold = model.index(row, 0).data(Qt::FontRole).value<QFont>().bold();
        lines.push_back(cells.join('|').toStdString() + (bold ? "!" : ""));
    }
    return lines;
}

inline QRect cell_of(const QAbstractItemView& view, int row, int column = 0) {
    return view.visualRect(view.model()->index(row, column));
}

inline void click_row(QAbstractItemView& view, int row, Qt::MouseButton button = Qt::LeftButton,
                      int column = 0) {
    QTest::mouseClick(view.viewport(), button, {}, cell_of(view, row, column).center());
}

inline void double_click_row(QAbstractItemView& view, int row) {
    click_row(view, row);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell_of(view, row).center());
}

inline void tick_row(QAbstractItemView& view, int row) {
    const QRect cell = cell_of(view, row);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, {cell.left() + 10, cell.center().y()});
}

inline QMenu& open_menu() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) throw std::runtime_error("No menu is open");
    return *menu;
}

/// The entries of the open menu: a disabled one in brackets, the marked one behind "*".
inline Lines menu_entries() {
    Lines entries;
    for (const QAction* bar : open_menu().actions()) {
        const std::string caption = (bar->isChecked() ? "*" : "") + bar->text().toStdString();
        entries.push_back(bar->isEnabled() || bar->isSeparator() ? caption : "(" + caption + ")");
    }
    return entries;
}

inline void click_entry(int position) {
    QMenu& menu = open_menu();
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(menu.actions().at(position)).center());
    settle();
}

}  // namespace virmo::test
