#pragma once

#include <QListWidget>

#include "platform/host/files.h"
#include "suite/forms/controls.h"

namespace virmo::controls {

/// Two lists between which the user moves items: by the buttons, a double click or a drag. The items of the
/// chosen list are put in order by the grips at their left.
class moverlists : public QWidget {
public:
    explicit moverlists(const host::Files& files);

    QListWidget lstsource;                       ///< the items on offer
    QListWidget lstselected;                     ///< the chosen ones
    suite::cmdcommandbutton cmdadd{">"};         ///< moves the selected items on offer to the chosen
    suite::cmdcommandbutton cmdaddall{">>"};     ///< moves all of them
    suite::cmdcommandbutton cmdremove{"<"};      ///< moves the selected chosen items back
    suite::cmdcommandbutton cmdremoveall{"<<"};  ///< moves all of them back

    int mousex = 0;                            ///< where the last press in a list was, across
    int mousey = 0;                            ///< and down
    int dragthreshold = 8;                     ///< pixels from there that begin a drag
    std::string candropicon = "DRAGMOVE.CUR";  ///< pointer of a drag over a list
    std::string nodropicon = "NODROP01.CUR";   ///< and elsewhere

    /// Selects every item of the list.
    static void selectall(QListWidget& list) { list.selectAll(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Gesture { none, pressed, dragging, ordering };

    QListWidget& other(const QListWidget& list) { return &list == &lstsource ? lstselected : lstsource; }
    void move_selected(QListWidget& from);
    void move_all(QListWidget& from);

    // Each gives true when the list is not to see the event.
    bool mouse_event(QListWidget& list, const QMouseEvent& event);
    bool pressed(QListWidget& list, QPoint point);
    bool moved(QListWidget& list, const QMouseEvent& event);
    bool released(QListWidget& list, const QMouseEvent& event);

    const host::Files& files_;
    Gesture gesture_ = Gesture::none;
};

}  // namespace virmo::controls
