#include "frame/forms/about.h"

#include <QFormLayout>
#include <QLibraryInfo>
#include <QMenuBar>

#include "frame/directories.h"
#include "frame/startapp.h"
#include "platform/gui/main_window.h"
#include "platform/gui/pictures.h"
#include "platform/host/version_resource.h"
#include "suite/vmtabini.h"

namespace virmo::frame {
namespace {

constexpr int picture_size = 128;

std::string environment_line() {
    const QVersionNumber version = QLibraryInfo::version();
    return fmt::format("Prostredie :  Qt {}.{}", version.majorVersion(), version.minorVersion());
}

}  // namespace

about::about(runtime::Runtime& runtime) : Form(runtime, "about") {
    set_caption("O aplikácii");
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    set_cancel_button(cmdkoniec);

    image1.setFixedSize(picture_size, picture_size);
    image1.setScaledContents(true);
    image1.setPixmap(
        gui::icon(runtime.files, in_installation(runtime, "OBRAZKY\\pozadie1.bmp")).pixmap(image1.size()));
    QFont heading = lblprg.font();
    heading.setPointSize(16);
    heading.setBold(true);
    lblprg.setFont(heading);

    auto* facts = new QFormLayout;
    facts->addRow("Časť programu       :", &lblapp);
    facts->addRow("Verzia programu     :", &lblverzia);
    facts->addRow("Dátum kompilácie  :", &lbldatumkomp);

    auto* column = new QVBoxLayout;
    column->addWidget(&lblprg);
    column->addLayout(facts);
    column->addWidget(new suite::lbllabel(environment_line()));
    add_web_link(*column);
    column->addLayout(suite::button_row({&cmdkoniec}));

    auto* row = new QHBoxLayout(this);
    row->addWidget(&image1, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addLayout(column);
}

void about::add_web_link(QBoxLayout& column) {
    const std::string address = text::trim(runtime().variables.text("e_webadr"));
    if (address.empty()) return;

    auto* link = new QLabel(QString("<a href='site'>%1</a>").arg(gui::to_qt(address).toHtmlEscaped()));
    gui::on(*link, &QLabel::linkActivated, [this, address] {
        runtime().programs.open_document(text::contains(address, "://") ? address : "https://" + address);
    });
    column.addWidget(new suite::lbllabel("Navštívte našu lokalitu"));
    column.addWidget(link, 0, Qt::AlignLeft);
}

bool about::init(Arguments arguments) {
    enable_menu_bar(false);
    cverzia = gui::text_argument(arguments, 1).value_or(cverzia);
    cdatumkomp = gui::text_argument(arguments, 2).value_or(cdatumkomp);
    cprogram = gui::text_argument(arguments, 3).value_or("VIRMO 3.7");
    if (const std::optional<std::string> part = gui::text_argument(arguments, 0)) {
        ccastprogramu = *part;
    } else if (const db::Row* module = running_module()) {
        describe(*module);
    }

    lblprg.set_caption(cprogram);
    lblapp.set_caption(ccastprogramu);
    lblverzia.set_caption(cverzia);
    lbldatumkomp.set_caption(cdatumkomp);
    return true;
}

/// A table that is open already stands on the module. Null when there is no such row.
const db::Row* about::running_module() {
    db::Cursor* modules = session().find("e_zozapl");
    if (const startapp* app = find_oapp(runtime()); modules == nullptr && app != nullptr) {
        const db::AreaGuard area(session());
        modules = suite::vmtabini(runtime(), "e_zozapl");
        if (modules != nullptr) modules->find(db::where_begins("oznacenie", app->ctypapl));
    }
    return modules == nullptr || modules->at_end() ? nullptr : modules;
}

void about::describe(const db::Row& module) {
    const host::Files& files = runtime().files;
    ccastprogramu = module.trimmed("popis");
    setWindowIcon(gui::icon(files, module.trimmed("ikona")));
    if (const QPixmap picture = gui::picture_file(files, module.trimmed("obrazok")); !picture.isNull()) {
        image1.setPixmap(picture);
    }
    const std::string start_program = in_installation(runtime(), module.trimmed("stprogram"));
    if (const std::optional<host::VersionResource> version =
            host::read_version_resource(files, start_program)) {
        cverzia = version->file_version;
        cdatumkomp = version->comments;
    }
}

bool about::query_unload() {
    runtime().variables.set("lcijeform", false);
    return true;
}

void about::enable_menu_bar(bool enabled) {
    if (gui::MainWindow* main = gui::MainWindow::of(runtime())) main->menuBar()->setEnabled(enabled);
}

}  // namespace virmo::frame
