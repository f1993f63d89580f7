#pragma once

#include "platform/gui/form.h"
#include "suite/forms/controls.h"
#include "suite/forms/winpos.h"

namespace virmo::controls {

/// The note editor: a modal form that shows a text or a text file, and may let the user change it.
///
/// Its arguments: the text, or a file name (one line that contains ".txt"); the caption; true to allow
/// editing; the name of the variable that gets the stored text. It gives 1 when the text was stored, else 0.
/// However it closes, the variable `ptext`, if there is one, gets the text as it then stands.
class frmedit : public gui::Form {
public:
    explicit frmedit(runtime::Runtime& runtime);

    std::string zdrojtext;       ///< the text
    bool leditsubor = false;     ///< it comes from a file
    std::string csubor;          ///< that file, in the suite's code page
    std::string czdrojvariable;  ///< the variable that gets the stored text
    bool lciedit = false;        ///< the text may be changed
    int retval = 0;              ///< the closing value
    bool lpovolresize = true;    ///< the user may resize the form

    suite::edtbox text;
    suite::cmdcommandbutton cmduloz{"Zapísať"};   ///< stores and closes
    suite::cmdcommandbutton cmdkoniec{"Koniec"};  ///< closes without storing

protected:
    bool init(Arguments arguments) override;
    void unload() override;
    Value closing_value() const override { return retval; }
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take_text(std::string given);
    void store();
    bool write_file();

    /// Keeps the window's place between uses.
    suite::winpos winpos_{runtime(), *this, "frmedit"};
};

}  // namespace virmo::controls
