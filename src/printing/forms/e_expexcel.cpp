/*
 * Asks for a file and a kind, then runs the export. The constructor picks the alias, init checks
 * it and notes the fields, and write hands everything to `dataexcel`.
 */
#include "printing/forms/e_expexcel.h"

#include <QFormLayout>

#include "printing/dataexcel.h"
#include "printing/host_form.h"

namespace virmo::printing {
namespace {

/// The kinds that `dataexcel` writes, as offered and as it names them. Each gives the file its extension.
constexpr std::array<std::pair<const char*, const char*>, 4> kinds{
    {{"Excel 5 (xls)", "XLS"}, {"XML", "XML"}, {"Tabuľka DBF", "DBF"}, {"CSV", "CSV"}}};

}  // namespace

e_expexcel::e_expexcel(runtime::Runtime& runtime) : Form(runtime, "e_expexcel") {
    set_caption("Export údajov");
    setModal(true);
    export_.setDefault(true);
    // The list shows the first text and yields the second, so "Tabuľka DBF" reaches the exporter
    // as "DBF".
    for (const auto& [shown, kind] : kinds) kind_.add_item(shown, kind);

    // Taken from the form active at construction, or from the current alias when that form has no
    // `calias`.
    alias_ = text::trim(text_property(runtime.active_form(), "calias", session().current_alias()));

    auto* rows = new QFormLayout(this);
    rows->addRow("Súbor", file_row(file_, folder_));
    rows->addRow("Formát", &kind_);
    rows->addRow(suite::button_row({&export_, &cancel_}));
    setMinimumWidth(480);
}

bool e_expexcel::init(Arguments arguments) {
    const std::string fields = text::trim(gui::text_argument(arguments, 0).value_or("ALL"));
    // The exporter gets an empty list when all fields are wanted.
    fields_ = text::equal_ignoring_case(fields, "ALL") ? "" : fields;
    if (alias_.empty() || session().find(alias_) == nullptr) return false;
    file_.set_value(runtime().files.full(alias_ + ".xls"));
    return true;
}

std::string e_expexcel::path() const {
    return text::trim(file_.value());
}

void e_expexcel::write() {
    // A blank path puts the cursor back into the box and leaves the form open for another try.
    if (text::is_blank(file_.value())) return file_.setFocus();
    dataexcel exporter(runtime());
    exporter.ctablealias = alias_;
    exporter.cmenosub = path();
    exporter.cpolia = fields_;
    exporter.ctypexportu = kind_.value();
    exporter.export_();
    release();
}

}  // namespace virmo::printing
