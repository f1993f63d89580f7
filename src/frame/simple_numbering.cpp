// The numbering of the application object: straight from the template row, without reservations.

#include <algorithm>

#include "frame/number_mask.h"
#include "frame/opendbf.h"
#include "frame/startapp.h"
#include "platform/db/transaction.h"

namespace virmo::frame {
namespace {

constexpr std::string_view catalogue = "dabacis";

/// The columns of one series in a template row: `head` is "dok" or "ine".
struct Series {
    // The series holds only a reference to the template row, so it must not outlive that row. Its
    // column names come from `head`: "dok" reads `dokprem`, `dokpred`, `dokpocnul` and so on,
    // "ine" reads `ineprem` and its fellows.
    const db::Row& row;
    std::string head;

    bool is_on() const { return row.flag(head + "autcis") && !field().empty(); }
    std::string field() const { return row.trimmed(head + "prem"); }
    std::string last_column() const { return head + "pdoklad"; }

    // Needs a non-empty `field()`, because an aligned series looks up that column's width in the
    // numbered table. An unaligned series passes width 0 and its own digit count. An aligned one
    // passes the column width, and for "ine" also 0 digits, whatever `inepocnul` says.
    NumberMask mask(const db::Cursor& numbered) const {
        const bool aligned = row.flag(head + "vpravo");
        const int digits = aligned && head == "ine" ? 0 : static_cast<int>(row.integer(head + "pocnul"));
        return {row.text(head + "pred"), row.text(head + "za"), digits,
                static_cast<std::size_t>(aligned ? numbered.schema()[field()].width : 0)};
    }
};

// A given name is taken as it stands; only the form's `calias` is put into upper case. A missing
// form and a form without that property end in the same error.
std::string numbered_alias(const runtime::Runtime& runtime, std::string_view given) {
    if (!given.empty()) return std::string(given);
    const runtime::Form* form = runtime.active_form();
    const std::optional<Value> alias = form != nullptr ? form->property("calias") : std::nullopt;
    if (!alias) fail(Errc::unknown_name, "No table to number is named, and no active form has one");
    return text::upper(alias->text());
}

db::Cursor& open_template(runtime::Runtime& runtime, std::string_view name) {
    runtime.session().close(catalogue);
    db::Cursor& table =
        require_dbf(runtime, name.empty() ? catalogue : name, {.buffering = db::Buffering::none});
    read_anew(table);
    return table;
}

/// The trailing blanks of the stored key count.
db::Where with_key(std::string_view field, std::string_view key) {
    return db::where([field, key](const db::Row& row) { return row.text(field) == text::trim_view(key); });
}

// Reads every row that is not deleted, so `next_key` calls it only while the template has no last
// key. With no such rows the default `Decimal` comes back.
Decimal highest_counter(const db::Cursor& numbered, const std::string& field, const NumberMask& mask) {
    Decimal highest;
    numbered.scan(db::whole_table() && db::without_deleted(), [&](const db::Row& row) {
        highest = std::max(highest, mask.counter_of(row.text(field)));
        return true;
    });
    return highest;
}

std::string next_key(const db::Row& settings, const db::Cursor& numbered, const std::string& field,
                     const NumberMask& mask) {
    const std::string last = settings.trimmed("pospkey");
    std::string key =
        last.empty() ? mask.number(highest_counter(numbered, field, mask) + 1) : mask.after(last);
    // Checked before the caller stores anything: a key of 9 characters for a field 8 wide throws,
    // and neither `pospkey` nor the numbered row has changed.
    if (std::cmp_greater(text::length(key), numbered.schema()[field].width)) {
        fail(Errc::text_does_not_fit, "The key {} does not fit the field {}", key, field);
    }
    return key;
}

}  // namespace

void startapp::pridajcislo(std::string_view cktalias, std::string_view cpole, std::string_view cpredloha,
                           std::string_view ckey) {
    const db::AreaGuard area(runtime_.session());
    const std::string alias = numbered_alias(runtime_, cktalias);
    db::Cursor& settings = open_template(runtime_, cpredloha);
    // From reading the last key to storing the next, nobody else writes the template.
    db::Batch alone(settings);
    const bool by_key = !cpredloha.empty() && !ckey.empty();
    // The key search needs both a template name and a key; a name alone still searches by alias.
    // Without a template row the numbered row stays as it was.
    if (!settings.find(by_key ? with_key(cpole, ckey) : db::where_begins("alias", alias))) return;

    db::Cursor& numbered = runtime_.session()[text::trim(alias)];
    const Series document{settings, "dok"};
    const std::string key_field = settings.has("primkey") ? settings.trimmed("primkey") : "";
    // When the primary key and the document number share one column, the key is built with the
    // document's mask and the document series is skipped below. With `primkey` "cislo" and
    // `dokprem` "CISLO" the row therefore gets one number, counted by `pospkey`, not a second one
    // over it.
    const bool key_is_number = !key_field.empty() && text::equal_ignoring_case(key_field, document.field());

    db::Values numbers;
    if (!key_field.empty()) {
        const NumberMask mask = key_is_number ? document.mask(numbered) : NumberMask("", "", 0);
        const std::string key = next_key(settings, numbered, key_field, mask);
        settings.set("pospkey", key);
        numbers.set(key_field, key);
    }
    // From here the key is used up, even if a later step throws or the row is never saved. The
    // other numbers need no write to the template, so it need not be held for them.
    alone.commit();

    const auto compose = [&](const Series& series) {
        if (!series.is_on()) return;
        // The last number is only read here; `zapiscislo` moves it on after the save. A row
        // dropped before its save thus uses up no number, but two rows numbered before either is
        // saved get the same one.
        numbers.set(series.field(), series.mask(numbered).after(settings.text(series.last_column())));
    };
    if (!key_is_number) compose(document);
    compose({settings, "ine"});
    numbered.set(numbers);
}

void startapp::zapiscislo(std::string_view cktalias, std::string_view cpole, std::string_view cpredloha,
                          std::string_view ckey) {
    const db::AreaGuard area(runtime_.session());
    const std::string alias = numbered_alias(runtime_, cktalias);
    db::Cursor& settings = open_template(runtime_, cpredloha);
    if (!settings.find(cpredloha.empty() ? db::where_begins("alias", alias) : with_key(cpole, ckey))) return;

    const db::Cursor& numbered = runtime_.session()[text::trim(alias)];
    db::Values last_numbers;
    for (const Series& series : {Series{settings, "dok"}, Series{settings, "ine"}}) {
        // The automatic flag is not asked, so a number typed by hand also becomes the last one,
        // from which `pridajcislo` goes on counting. A series without a field is left out.
        if (!series.field().empty()) last_numbers.set(series.last_column(), numbered.value(series.field()));
    }
    settings.set(last_numbers);
}

}  // namespace virmo::frame
