/*
 * Holds the data of a printed document as named properties and carries them to and from the
 * variable `fa`. Assigning `mena` runs the currency rule, which overwrites the texts that depend
 * on it, so whoever sets both must set `mena` first. The constructor and the copying in both
 * directions keep to that order. Publishing makes a separate object, and taking back copies its
 * values and then drops it.
 */
#include "printing/udajefaktury.h"

#include "frame/startapp.h"
#include "printing/document_properties.h"

namespace virmo::printing {
namespace {

std::string setting(const runtime::Runtime& runtime, std::string_view name) {
    return text::trim(runtime.variables.text(name));
}

// "CZK " gives "Kč", since the code is compared trimmed. A code outside the table comes back just
// as it was given.
std::string sign_of(const std::string& currency) {
    const std::pair<std::string_view, std::string> signs[] = {{"EUR", "€"}, {"USD", "$"}, {"CZK", "Kč"}};
    for (const auto& [code, sign] : signs) {
        if (text::trim_view(currency) == code) return sign;
    }
    return currency;
}

// A property that the source lacks is skipped, and one that fails to be set does not stop the
// others.
void copy_property(const Object& from, Object& to, std::string_view name) {
    if (const std::optional<Value> value = from.property(name))
        attempt([&] { to.set_property(name, *value); });
}

/// The currency goes first, so that its rule does not undo the texts that the host has set.
void copy_properties(const Object& from, Object& to) {
    copy_property(from, to, "mena");
    for (const auto& property : invoice_properties()) copy_property(from, to, property.name);
}

}  // namespace

udajefaktury::udajefaktury(runtime::Runtime& runtime, const Object* holder)
    : runtime_(runtime), holder_(holder) {
    for (const auto& [name, value] : invoice_properties()) add_property(name, value);
    expose(
        "mena", [this] { return Value(mena_); },
        [this](const Value& code) {
            mena_ = code.text();
            apply_currency_rule();
        });

    const std::string home = setting(runtime, "e_mena");
    set({{"mena", home}});
    // These texts replace what the rule has just written. With home "EUR" and neither symbol
    // switch set, the rule leaves "€" and "Sk", which here become "EUR" and "SKK".
    if (home == "EUR") set({{"menakk", "SKK"}, {"menatl", "EUR"}});
    if (home == "CZK") set({{"menatl", "Kč"}});
    if (setting(runtime, "e_region") == "HU") set({{"forma_uhr", "S"}, {"formauhrady", "csekk"}});
}

Value udajefaktury::operator[](std::string_view name) const {
    const std::optional<Value> value = property(name);
    if (!value) fail(Errc::unknown_name, "Property {} is not found", name);
    return *value;
}

void udajefaktury::set(const db::Values& values) {
    for (const auto& [name, value] : values) {
        if (!set_property(name, value)) fail(Errc::unknown_name, "Property {} is not found", name);
    }
}

void udajefaktury::apply_currency_rule() {
    const std::string home = setting(runtime_, "e_mena");
    const std::string euro_switch = setting(runtime_, "u_symeur");
    const std::string euro = euro_switch == "T" ? "EUR" : "€";
    // A blank currency counts as the home one, and only the first two letters decide: "USD"
    // against "EUR" compares "US" with "EU" and is foreign.
    const bool foreign = !text::is_blank(mena_) && text::upper(text::left(mena_, 2)) != text::left(home, 2);

    set({{"ldevizy", foreign}});
    // The calls below never set `mena`, so the rule does not start itself again. A foreign "USD"
    // prints as "$" when `u_symeur` is "G" and as "USD" otherwise, and `menakk` keeps its old
    // value.
    if (foreign) {
        set({{"menatl", euro_switch == "G" ? sign_of(mena_) : mena_}});
    } else if (home == "EUR") {
        set({{"menatl", euro}, {"menakk", setting(runtime_, "u_symskk") == "T" ? "SKK" : "Sk"}});
    } else {
        set({{"menatl", mena_}});
        if (setting(runtime_, "e_region") != "CZ") set({{"menakk", euro}});
    }
}

void udajefaktury::prevoddopublic() {
    if (const Object* stock = holder_ != nullptr ? holder_->member("skl") : nullptr) {
        const std::optional<Value> with_vat = stock->property("hlcicenasdanou");
        // Without a holder, a `skl` member or a logical value there, `lpoccsdph` stays as it was.
        if (with_vat && with_vat->is_logical()) set({{"lpoccsdph", *with_vat}});
    }
    const auto copy = std::make_shared<udajefaktury>(runtime_);
    copy_properties(*this, *copy);
    runtime_.variables.set_object("fa", copy);
}

void udajefaktury::prevodzpublic() {
    const Object* published = runtime_.variables.object("fa");
    if (published == nullptr) return;
    copy_properties(*published, *this);
    // Released only after the copying, which still reads the published object.
    runtime_.variables.release("fa");
}

db::Cursor& udajefaktury::vytvorcursorfa() {
    const db::Fields fields = db::parse_fields(fmt::format(
        "cena_0 N(14,2), cena_1 N(14,2), cena_2 N(14,2), dan_1 N(14,2), dan_2 N(14,2), obj_orig C(14), "
        "objednavka C(10), ksymbol C(4), vsymbol C(14), faktura C({}), dod_list C(10), banka C(20), "
        "b_sidlo C(30), ucet C(25), b_iban C(34), b_bic C(8), b_swift C(20), datvyst D, datsplat D, "
        "datzdpln D, formauhrady C(20), vystavil C(20), ldevizy L, druh C(40), mnozstvo N(10,2), jcena "
        "N(10,2)",
        frame::oapp_or_defaults(runtime_).npmfa));
    const std::string alias = text::trim((*this)["cursorname"].text());
    runtime_.session().create_cursor(alias, fields);
    return runtime_.session().select(alias);
}

udajeprikazu::udajeprikazu() {
    for (const auto& [name, value] : payment_order_properties()) add_property(name, value);
}

}  // namespace virmo::printing
