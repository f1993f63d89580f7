#pragma once

#include <QTreeWidget>

#include "platform/gui/form.h"
#include "suite/forms/controls.h"

namespace virmo::frame {

/// The question before the current table is packed, opened with its text. "Kontrola" lists the rows that
/// would go and leaves the question open. The closing value is true only after "Ano".
class pakujkontrola : public gui::Form {
public:
    explicit pakujkontrola(runtime::Runtime& runtime);

private:
    bool init(Arguments arguments) override;
    Value closing_value() const override { return confirmed_; }

    void list_marked_rows();
    void confirm();

    std::string alias_;
    bool confirmed_ = false;

    suite::lbllabel question_;
    QTreeWidget rows_;
    suite::cmdcommandbutton no_{"Nie", [this] { release(); }};
    suite::cmdcommandbutton check_{"Kontrola", [this] { list_marked_rows(); }};
    suite::cmdcommandbutton yes_{"Ano", [this] { confirm(); }};
};

}  // namespace virmo::frame
