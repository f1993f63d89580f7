/*
 * Shows the properties of a report item or band in a form and gives back the changed values.
 * `edit_item` and `edit_band` hand a copy to a dialog, whose rows write into that copy with every
 * keystroke or choice. OK first parses the expressions and keeps the dialog open with a complaint
 * when one is wrong. Only after it is accepted does the copy replace the caller's item or band, so
 * Cancel needs nothing undone.
 */
#include "platform/report/forms/item_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include "platform/base/text.h"
#include "platform/expr/syntax.h"
#include "platform/report/typeface.h"

namespace virmo::report {
namespace {

/// The codes of an enumeration with their captions.
using Choices = std::vector<std::pair<int, QString>>;

// Gives each caption its position as its code, so the captions must stand in the order of the
// enumeration's values: in "žiadny", "počet", "súčet" the last one gets 2.
Choices numbered(const QStringList& captions) {
    Choices choices;
    for (const QString& caption : captions) choices.emplace_back(choices.size(), caption);
    return choices;
}

// The resets have codes of their own rather than positions, so each caption is paired with its
// code. Groups count from 1, the outermost.
Choices resets() {
    Choices choices{
        {Total::per_report, "zostavu"}, {Total::per_page, "stranu"}, {Total::per_column, "stĺpec"}};
    for (int group = 1; group <= 9; ++group)
        choices.emplace_back(Total::per_group(group), QString("skupinu %1").arg(group));
    return choices;
}

/// A form of properties with OK and Cancel. Each control writes into what the dialog edits as it is changed.
class PropertiesDialog : public QDialog {
protected:
    explicit PropertiesDialog(QWidget* parent) : QDialog(parent) {
        setWindowTitle("Vlastnosti");
        setMinimumWidth(460);
    }

    /// Throws `Error` for what cannot be accepted.
    virtual void check() const = 0;

    // The row keeps a reference to the text, which must therefore live as long as the dialog. The
    // same holds for the other kinds of rows.
    void add_text(const QString& caption, std::string& text) {
        auto* editor = new QLineEdit(QString::fromStdString(text));
        connect(editor, &QLineEdit::textChanged, this,
                [&text](const QString& typed) { text = typed.toStdString(); });
        form_->addRow(caption, editor);
    }

    void add_number(const QString& caption, int& number, int lowest, int highest) {
        auto* editor = new QSpinBox;
        // The range comes before the value, because a spin box forces its value into the range it
        // has at that moment and starts with 0 to 99. A font size of 150 would otherwise be shown
        // as 99.
        editor->setRange(lowest, highest);
        editor->setValue(number);
        connect(editor, &QSpinBox::valueChanged, this, [&number](int value) { number = value; });
        form_->addRow(caption, editor);
    }

    void add_flag(const QString& caption, bool& flag) {
        auto* box = new QCheckBox(caption);
        box->setChecked(flag);
        connect(box, &QCheckBox::toggled, this, [&flag](bool checked) { flag = checked; });
        form_->addRow("", box);
    }

    template <typename Code>
    void add_choice(const QString& caption, Code& code, const Choices& choices) {
        auto* box = new QComboBox;
        for (const auto& [value, text] : choices) box->addItem(text, value);
        // The control is set before its signal is connected, so filling the form writes nothing
        // back. A code without a caption gives the index -1: the box shows no choice, and the code
        // stays until the person picks one.
        box->setCurrentIndex(box->findData(static_cast<int>(code)));
        connect(box, &QComboBox::currentIndexChanged, this,
                [&code, box] { code = static_cast<Code>(box->currentData().toInt()); });
        form_->addRow(caption, box);
    }

    /// Closes the form of rows: the complaint, then the buttons.
    void add_buttons() {
        form_->addRow(complaint_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        buttons->button(QDialogButtonBox::Cancel)->setText("Zrušiť");
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        form_->addRow(buttons);
    }

    /// A mistyped expression is caught here rather than at the next print.
    void accept() override {
        // The dialog closes only when `check` returns. After an `Error` it stays open with what
        // was typed, and the complaint shows above the buttons.
        try {
            check();
            QDialog::accept();
        } catch (const Error& error) {
            complaint_->setText(QString("Chybný výraz: ") + error.what());
        }
    }

    // Made with the dialog as parent, so it is the dialog's layout before a derived constructor
    // adds the first row.
    QFormLayout* form_ = new QFormLayout(this);

private:
    QLabel* complaint_ = new QLabel;
};

// A blank condition is allowed and means none. Otherwise the text is parsed only for the `Error`
// it may throw; the result is dropped.
void check_condition(const std::string& condition) {
    if (!text::is_blank(condition)) expr::parse(condition);
}

class ItemDialog final : public PropertiesDialog {
public:
    // The rows refer to the member `item`, not to the parameter, which has been moved from by
    // then.
    ItemDialog(Item edited, QWidget* parent) : PropertiesDialog(parent), item(std::move(edited)) {
        switch (item.kind) {
            case Item::Kind::label: add_label_rows(); break;
            case Item::Kind::field: add_field_rows(); break;
            case Item::Kind::image: add_image_rows(); break;
            case Item::Kind::line:
            case Item::Kind::box: add_shape_rows(); break;
        }
        add_choice("Poloha", item.anchor, numbered({"pevná", "plávajúca", "od spodného okraja"}));
        add_text("Tlačiť, ak", item.print_when);
        add_buttons();
    }

    Item item;

private:
    void add_label_rows() {
        auto* editor = new QPlainTextEdit(QString::fromStdString(item.content));
        // Tab moves on to the next control instead of being typed into the label.
        editor->setTabChangesFocus(true);
        editor->setMaximumHeight(80);
        // The editor separates lines with a line feed, the item's content with a carriage return:
        // "a" above "b" is stored as "a\rb".
        connect(editor, &QPlainTextEdit::textChanged, this,
                [this, editor] { item.content = editor->toPlainText().replace('\n', '\r').toStdString(); });
        form_->addRow("Text", editor);
        add_font_rows();
    }

    void add_field_rows() {
        add_text("Výraz", item.content);
        add_text("Formát", item.picture);
        add_choice("Výpočet", item.total.kind,
                   numbered({"žiadny", "počet", "súčet", "priemer", "minimum", "maximum"}));
        add_choice("Počítať za", item.total.reset, resets());
        add_flag("Predĺžiť podľa textu", item.stretch);
        add_font_rows();
    }

    void add_image_rows() {
        add_text("Výraz alebo \"súbor\"", item.content);
        add_choice("Veľkosť", item.style.fit, numbered({"orezať", "zachovať tvar", "vyplniť rám"}));
    }

    void add_shape_rows() {
        add_choice("Čiara", item.style.pen,
                   {{int(Pen::solid), "plná"},
                    {int(Pen::dashed), "čiarkovaná"},
                    {int(Pen::dotted), "bodkovaná"},
                    {int(Pen::none), "žiadna"}});
        add_number("Hrúbka", item.style.pen_size, 0, 20);
        add_colors();
        // `rounding` is offered for a box only; its highest value is `Style::ellipse`.
        if (item.kind == Item::Kind::box) add_number("Zaoblenie", item.style.rounding, 0, Style::ellipse);
        add_flag("Predĺžiť s pásom", item.stretch);
    }

    void add_font_rows() {
        Font& font = item.style.font;
        add_text("Písmo", font.face);
        add_number("Veľkosť", font.size, 4, 200);
        add_flag("Tučné", font.bold);
        add_flag("Kurzíva", font.italic);
        add_flag("Podčiarknuté", font.underline);
        add_choice("Zarovnanie", item.style.alignment, numbered({"vľavo", "vpravo", "na stred"}));
        add_colors();
    }

    void add_colors() {
        Style& style = item.style;
        // An emptied field means 0 for the colour, which always has a value, but no fill at all
        // for the filling.
        add_color("Farba", style.color,
                  [&style](std::optional<Color> color) { style.color = color.value_or(0); });
        // A line has no inside, so it gets no row for the filling.
        if (item.kind == Item::Kind::line) return;
        add_color("Výplň", style.fill, [&style](std::optional<Color> color) { style.fill = color; });
    }

    // The colour is edited as up to six hexadecimal digits. Fewer digits count from the right:
    // "FF" gives 255, which the next opening shows as "0000FF". `set` is copied into the
    // connection, because it is called long after this method has returned.
    void add_color(const QString& caption, std::optional<Color> color, const auto& set) {
        auto* editor = new QLineEdit(color ? QString::fromStdString(fmt::format("{:06X}", *color)) : "");
        editor->setPlaceholderText("RRGGBB");
        editor->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,6}"), editor));
        connect(editor, &QLineEdit::textChanged, this, [set](const QString& digits) {
            set(digits.isEmpty() ? std::nullopt : std::optional<Color>(digits.toUInt(nullptr, 16)));
        });
        form_->addRow(caption, editor);
    }

    // A label's content is plain text and is not parsed; a field's and an image's content is an
    // expression. The condition for printing is checked for every kind.
    void check() const override {
        if (item.kind == Item::Kind::field || item.kind == Item::Kind::image) expr::parse(item.content);
        check_condition(item.print_when);
    }
};

/// Only the bands that the engine reads more of than the height have properties.
class BandDialog final : public PropertiesDialog {
public:
    BandDialog(Band edited, QWidget* parent) : PropertiesDialog(parent), band(std::move(edited)) {
        switch (band.kind) {
            case Band::Kind::group_header:
                add_text("Skupina podľa", band.group_key);
                add_flag("Od novej strany", band.new_page);
                add_flag("Číslovať strany od 1", band.restart_numbering);
                add_flag("Opakovať hlavičku na každej strane", band.repeat);
                break;
            case Band::Kind::title: add_flag("Na samostatnej strane", band.new_page); break;
            case Band::Kind::summary: add_flag("Od novej strany", band.new_page); break;
            default: break;
        }
        add_buttons();
    }

    // Must name the same kinds as the constructor's switch. A kind missing here would never get
    // its dialog, and one missing there would open a form with nothing but buttons.
    static bool has_properties(Band::Kind kind) {
        return kind == Band::Kind::group_header || kind == Band::Kind::title || kind == Band::Kind::summary;
    }

    Band band;

private:
    /// A group without a key would never change.
    void check() const override {
        if (band.kind == Band::Kind::group_header) expr::parse(band.group_key);
    }
};

/// A label is never cut, so its frame grows to what it shows.
void enclose_text(Item& label) {
    // The frame only grows. Three lines with a line height of 400 need 1200: a frame 1000 high
    // becomes 1200, while one of 1500 keeps its height. The width follows the widest line in the
    // same way.
    Typeface typeface(label.style.font);
    const std::vector<std::string> lines = text::lines(label.content);
    for (const std::string& line : lines) label.box.width = std::max(label.box.width, typeface.width(line));
    label.box.height = std::max(label.box.height, typeface.line_height() * lines.size());
}

}  // namespace

bool edit_item(Item& item, QWidget* parent) {
    ItemDialog dialog(item, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    item = std::move(dialog.item);
    // An item whose geometry is protected keeps its frame, whatever its new text needs.
    if (item.kind == Item::Kind::label && (item.protection & protect::geometry) == 0) enclose_text(item);
    return true;
}

bool edit_band(Band& band, QWidget* parent) {
    if (!BandDialog::has_properties(band.kind)) return false;
    BandDialog dialog(band, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    band = std::move(dialog.band);
    // Spaces around the key are dropped only once the dialog is accepted, so they do not vanish
    // while the person types.
    band.group_key = text::trim(band.group_key);
    return true;
}

}  // namespace virmo::report
