#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::controls {

/// The condition builder of a browse form: fills the condition cursor from a view's code list, and joins the
/// applied conditions into the filters of the grid and of the reports. It works in the current data session.
class ofilter {
public:
    /// Takes `cdabafilter` from the host, when that has one.
    ofilter(runtime::Runtime& runtime, Object& host);

    std::string cdabafilter;     ///< alias of the condition cursor
    bool lprenosfiltra = false;  ///< applied conditions are carried over into the next code list

    /// Fills the cursor anew from a comma list of the codes of `podmienky`; without a list it does nothing.
    /// Only a code with an upper-case letter or a mark is inserted: "!" makes it mandatory, "@" also hidden.
    /// The entry "de" stands for the deleted rows. Unknown and unavailable codes are passed over.
    void defapodmienka(std::optional<std::string_view> vstpodm = {});

    /// Gives the filter to the host's `propfox` and `pfilter` and to the variable `pfilter`, the grid's
    /// filter to `propfox` followed by "brow", the SQL text to `propsql`, and the words to the variable
    /// `e_tlpodm`. A property that the host lacks, or that holds no text, is skipped.
    void vytvorvyraz(std::string_view propfox = "pfilter", std::string_view propsql = "pfiltersql");

    /// Lists the user's own conditions while they are applied, and hides them otherwise.
    void upravzoznam();
    /// The same under its older name.
    void podmvytvor() { upravzoznam(); }

private:
    std::optional<db::Values> condition_of(const std::string& entry,
                                           const std::vector<db::Row>& carried) const;

    runtime::Runtime& runtime_;
    Object& host_;
};

}  // namespace virmo::controls
