#include "frame/forms/e_aktlog.h"

#include <QFormLayout>
#include <QHeaderView>

#include "frame/directories.h"
#include "frame/startapp.h"
#include "platform/gui/pictures.h"

namespace virmo::frame {
namespace {

constexpr int longest_message = 200;
constexpr int plain_message = 0, end_soon = 1, end_at_once = 3;

/// A session lives for as long as its row is locked.
std::vector<db::Row> other_live_sessions(const startapp& app) {
    runtime::PrivateSession session(app.runtime());
    const std::string path = in_installation(app.runtime(), "USERLOG.DBF");
    if (!session.can_find(path)) return {};

    std::vector<db::Row> live;
    db::Cursor& log = session.open(path);
    for (const db::Row& row : log.rows(db::without_deleted())) {
        if (!row.has("idlogin") || row.trimmed("idlogin") == app.idlogin) continue;
        if (log.lock_row()) {
            log.unlock_row();
        } else {
            live.push_back(row);
        }
    }
    return live;
}

}  // namespace

e_aktlog::e_aktlog(runtime::Runtime& runtime) : Form(runtime, "e_aktlog") {
    set_caption("Posielanie správy");
    setWindowIcon(gui::icon(runtime.files, "send"));
    setModal(true);

    sessions_.setHeaderLabels({"Používateľ", "Počítač", "Firma", "Prihlásený od"});
    sessions_.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    sessions_.setRootIsDecorated(false);
    sessions_.setSelectionMode(QAbstractItemView::ExtendedSelection);
    text_.setMaxLength(longest_message);
    kind_.addItem("Správa", plain_message);
    kind_.addItem("Ukončiť aplikáciu po 3 minútach", end_soon);
    kind_.addItem("Ukončiť aplikáciu ihneď", end_at_once);
    send_.setDefault(true);

    auto* fields = new QFormLayout(this);
    fields->addRow(&sessions_);
    fields->addRow("&Druh", &kind_);
    fields->addRow("&Text", &text_);
    fields->addRow(suite::button_row({&send_, &cancel_}));
    fields->setRowVisible(&kind_, oapp(runtime).is_application("VIRMO"));
    resize(520, 300);

    text_.on_change = kind_.on_change = [this] { allow_sending(); };
    gui::on(sessions_, &QTreeWidget::itemSelectionChanged, [this] { allow_sending(); });
}

bool e_aktlog::init(Arguments) {
    for (const db::Row& session : other_live_sessions(oapp(runtime()))) {
        QStringList columns;
        for (const char* field : {"username", "machine", "firma", "datcas"}) {
            columns.append(gui::to_qt(text::trim(runtime().formats.to_text(session.value(field)))));
        }
        auto* line = new QTreeWidgetItem(&sessions_, columns);
        line->setData(0, Qt::UserRole, gui::to_qt(session.trimmed("idlogin")));
    }
    allow_sending();
    return true;
}

void e_aktlog::allow_sending() {
    const bool has_content = kind_.currentData() != plain_message || !text::is_blank(text_.value());
    send_.setEnabled(has_content && !sessions_.selectedItems().isEmpty());
}

void e_aktlog::send() {
    for (const QTreeWidgetItem* line : sessions_.selectedItems()) {
        const std::string recipient = gui::from_qt(line->data(0, Qt::UserRole).toString());
        oapp(runtime()).sendmessage(kind_.currentData().toInt(), recipient, text_.value());
    }
    release();
}

}  // namespace virmo::frame
