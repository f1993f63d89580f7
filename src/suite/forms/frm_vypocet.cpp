/*
 * Runs a derived form's calculation from a button and shows progress meanwhile. run() calls
 * calculate(), which wraps akcia, then akcia_after, and on success announces the end and may close
 * the form. While running_ is set, a second run is turned away and the form refuses to close.
 */
#include "suite/forms/frm_vypocet.h"

namespace virmo::suite {
namespace {

constexpr int by_notice = 1, by_message_box = 2;
constexpr host::Milliseconds notice_time{2000};

}  // namespace

frm_vypocet::frm_vypocet(runtime::Runtime& runtime, std::string name, gui::DataSession data)
    : Form(runtime, std::move(name), data),
      cmdvypocet("Vykonať", [this] { run(); }),
      cmdstorno("Storno", [this] { request_close(); }),
      teplomer(*this) {
    expose("retval", retval);
    expose("noznamkoniec", noznamkoniec);
    expose("coznamkoniec", coznamkoniec);
    expose("lukoncipoakcii", lukoncipoakcii);
    expose("lcidvariadky", lcidvariadky);

    QFont heading = lbl1.font();
    heading.setBold(true);
    lbl1.setFont(heading);
    for (lbllabel* label : {&lbl1, &lbl2, &lbl3, &lbl4}) body_->addWidget(label);

    QHBoxLayout* last_row = button_row({&cmdvypocet, &cmdstorno});
    last_row->insertLayout(0, buttons_);

    auto* column = new QVBoxLayout(this);
    column->addLayout(body_);
    column->addStretch();
    column->addWidget(&teplomer);
    column->addLayout(last_row);
    teplomer.hide();

    setModal(true);
    setMinimumWidth(400);
    set_cancel_button(cmdstorno);
}

bool frm_vypocet::run() {
    if (running_) return false;
    const bool went_through = calculate();
    akcia_after();
    // retval is not reset between runs, so an akcia that once set it to false has to set it to
    // true again for a later run to count.
    if (!went_through || !retval) return false;

    // Stays true from the first success on, so a later failed run does not change the closing
    // value.
    succeeded_ = true;
    announce_end();
    // Works only because calculate() has ended: query_unload refuses while running_ is true.
    if (lukoncipoakcii) request_close();
    return true;
}

bool frm_vypocet::calculate() {
    const Override<bool> running(running_, true);
    teplomer.label.setVisible(lcidvariadky);
    teplomer.show();
    const Finally hide_progress([this] { teplomer.hide(); });
    teplomer.progress.cteplomer = std::string();
    teplomer.progress.start(0);
    return akcia();
}

void frm_vypocet::announce_end() {
    host::Dialogs& dialogs = runtime().dialogs;
    if (noznamkoniec == by_notice) dialogs.wait_notice(coznamkoniec, notice_time);
    if (noznamkoniec == by_message_box) dialogs.message(coznamkoniec, host::box::information, caption());
}

}  // namespace virmo::suite
