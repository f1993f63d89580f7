#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <string>
#include <vector>

#include "support/qt/offscreen.h"

/// What a person does in a window, with real mouse and key events. What cannot be found is an exception.
namespace virmo::test {

/// Lets Qt do what is waiting, such as activating a new window or deleting a closed one.
void settle();

/// The visible window with that title; null when there is none.
QWidget* window_titled(const std::string& title);

/// The visible button with that caption; a "&" in it does not count.
QAbstractButton& button(const QWidget& window, const std::string& caption);
/// The control beside that label.
QWidget& field(const QWidget& window, const std::string& label);
/// The texts of the visible labels, in the order in which they were put on the window.
std::vector<std::string> labels(const QWidget& window);

void click(QWidget& widget);
inline void click(const QWidget& window, const std::string& caption) {
    click(button(window, caption));
}
/// The key goes to the control that has the focus in the widget's window.
void press(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
/// Replaces the control's text, letter by letter.
void type(QWidget& control, const std::string& text);
/// Chooses a bar of a menu bar or a menu by its captions: `{"Systém", "Koniec"}`.
void choose(const QWidget& menu, const std::vector<std::string>& captions);

/// Clicks that button in the next modal window that opens.
void answer_next_box(const std::string& caption);

}  // namespace virmo::test
