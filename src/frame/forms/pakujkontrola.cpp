#include "frame/forms/pakujkontrola.h"

#include <QApplication>
#include <QHeaderView>
#include <QVBoxLayout>

namespace virmo::frame {
namespace {

/// Nobody reads more, and the question has the whole count.
constexpr int most_rows = 1000;

QStringList names_of(const db::Fields& fields) {
    QStringList names;
    for (const db::Field& field : fields) names.append(gui::to_qt(field.name));
    return names;
}

QStringList texts_of(const db::Row& row, const Formats& formats) {
    QStringList texts;
    for (std::size_t at = 0; at < row.schema().fields().size(); ++at) {
        const Value value = row.value(at);
        texts.append(value.type() == Type::bytes ? "" : gui::to_qt(formats.to_text(value)).simplified());
    }
    return texts;
}

}  // namespace

pakujkontrola::pakujkontrola(runtime::Runtime& runtime)
    : Form(runtime, "pakujkontrola"), alias_(session().current_alias()) {
    set_caption("Pakovanie tabuľky");
    setModal(true);
    set_cancel_button(no_);
    no_.setDefault(true);
    rows_.setRootIsDecorated(false);
    rows_.setMinimumSize(560, 220);

    auto* column = new QVBoxLayout(this);
    column->addWidget(&question_);
    column->addWidget(&rows_);
    column->addLayout(suite::button_row({&no_, &check_, &yes_}));
    rows_.hide();
}

bool pakujkontrola::init(Arguments arguments) {
    question_.set_caption(gui::text_argument(arguments, 0).value_or(""));
    no_.setFocus();
    QApplication::beep();
    return true;
}

void pakujkontrola::list_marked_rows() {
    const db::Cursor& table = session()[alias_];
    const db::Where marked = db::with_deleted() && db::whole_table() && db::where(&db::Row::deleted);
    rows_.clear();
    rows_.setHeaderLabels(names_of(table.schema().fields()));
    for (const db::Row& row : table.collect(marked)) {
        new QTreeWidgetItem(&rows_, texts_of(row, runtime().formats));
        if (rows_.topLevelItemCount() == most_rows) break;
    }
    rows_.header()->resizeSections(QHeaderView::ResizeToContents);
    rows_.show();
    no_.setFocus();
}

void pakujkontrola::confirm() {
    confirmed_ = true;
    release();
}

}  // namespace virmo::frame
