#pragma once

#include <QSpinBox>

#include "platform/runtime/runtime.h"
#include "suite/forms/controls.h"

namespace virmo::accounting {

/// What is set where an `iniautcis` is placed.
struct IniautcisProperties {
    std::string cmenodab;               ///< alias of the numbered table
    int nportab = 1;                    ///< the series: 1 document, 2 other, 3 third
    std::string cmenopola;              ///< the field that receives the number
    std::string culozhodn = "dabacis";  ///< the template table
    std::string ctypobratu;             ///< the document type that was handed to the construction
    int npocznakov = 10;                ///< greatest length of a whole number
    /// The host form's "write the settings", if it has one. It must outlive the control.
    const bool* lcizapis = nullptr;
};

/// Edits the mask of one number series and shows a sample of it.
///
/// On the catalogue it reads the table's row when it is made and writes it when it ends. On another template,
/// or given a document type, it is bound to the current row: each change goes there at once, for the host to
/// commit. It works in the data session that is current when it is made, and must not outlive that.
class iniautcis : public QWidget, public IniautcisProperties {
public:
    iniautcis(runtime::Runtime& runtime, IniautcisProperties placed, std::optional<std::string> type = {});
    ~iniautcis() override;

    suite::lbllabel Lbllabel1{"..."};           ///< names the series
    suite::chkcheckbox Chkcizap{"Doklad"};      ///< the series is numbered automatically
    suite::txttextbox Txtpred;                  ///< prefix
    suite::txttextbox Txtza;                    ///< suffix
    QSpinBox Sppnul;                            ///< digits of the counter
    suite::lbllabel Lbllabel2{"0"};             ///< stands for the counter's zeros
    suite::chkcheckbox Chkvpravo{"Ci vpravo"};  ///< right alignment; hidden unless the host shows it
    suite::txttextbox Txtpriklad;               ///< the sample

    /// Enables or disables the control.
    void enabled_assign(bool vNewVal);
    /// Enables the inputs, limits the digits to the room that is left and shows the sample.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void lay_out();
    void connect_inputs();
    void load();
    void show_row(const db::Row& row);
    void changed();
    void save_to_catalogue();

    bool is_on_catalogue() const;
    bool find_catalogue_row(db::Cursor& catalogue) const;
    std::string column(std::string_view name) const;
    db::Values settings() const;

    runtime::Runtime& runtime_;
    db::Session& session_;
    bool bound_;
};

}  // namespace virmo::accounting
