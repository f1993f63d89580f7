#include "frame/helpers.h"

#include <algorithm>

#include "suite/vmtabini.h"

namespace virmo::frame {

namespace {

/// The first such row of a system table, which stays open. The current work area is kept.
std::optional<db::Row> look_up(runtime::Runtime& runtime, std::string_view table, const db::Where& where) {
    const db::AreaGuard area(runtime.session());
    const db::Cursor* cursor = runtime.session().find(table);
    if (cursor == nullptr) cursor = suite::vmtabini(runtime, table);
    return cursor == nullptr ? std::nullopt : cursor->first(where);
}

db::Where vat_period(const runtime::Runtime& runtime, const Value& when) {
    if (when.has_date() && !emptydat(when)) {
        return db::where([day = when.date()](const db::Row& row) {
            return row.date("od") <= day && day <= row.date("do");
        });
    }
    const Decimal this_year = runtime.clock.today().year();
    if (when.is_null()) return db::where("rok", runtime.variables.number("e_rok", this_year));
    return db::where("rok", when.is_number() ? when.number() : this_year);
}

/// The digits with leading zeros; nothing when it holds anything else or is too long.
std::optional<std::string> zero_filled(std::string_view part, std::size_t width) {
    part = text::trim_view(part);
    while (part.size() > width && part.starts_with('0')) part.remove_prefix(1);
    if (part.size() > width || !std::ranges::all_of(part, text::is_digit)) return std::nullopt;
    return text::pad_left(part, width, '0');
}

std::string slovak_iban(std::string_view account, std::string_view bank_code) {
    const std::size_t dash = account.find('-');
    const bool has_prefix = dash != std::string_view::npos;
    const auto bank = zero_filled(bank_code, 4);
    const auto prefix = zero_filled(has_prefix ? account.substr(0, dash) : "", 6);
    const auto number = zero_filled(has_prefix ? account.substr(dash + 1) : account, 10);
    if (!bank || !prefix || !number || text::is_blank(bank_code) || text::is_blank(account)) return {};

    // ISO 7064 MOD 97-10 over the account, "SK" as 28 and 20, and two zeros for the check digits.
    const std::string digits = *bank + *prefix + *number;
    int remainder = 0;
    for (const char digit : digits + "282000") remainder = (remainder * 10 + (digit - '0')) % 97;

    std::string iban = fmt::format("SK{:02}", 98 - remainder);
    for (std::size_t at = 0; at < digits.size(); at += 4) iban += ' ' + digits.substr(at, 4);
    return iban;
}

}  // namespace

host::Button vmmessagebox(runtime::Runtime& runtime, std::string ctext, int cobr, std::string ccaption,
                          std::optional<host::Milliseconds> ntimeout) {
    if (!runtime.variables.text("e_jazyk").starts_with("SK") && runtime.has_program("lncap")) {
        ctext = runtime.run_program("lncap", {ctext}).text();
        ccaption = runtime.run_program("lncap", {ccaption}).text();
    }
    return runtime.dialogs.show({std::move(ctext), cobr, std::move(ccaption), ntimeout});
}

bool emptydat(const Value& lddatum) {
    return lddatum.is_null() || lddatum.is_empty() ||
           (lddatum.has_date() && lddatum.date() == Date(1900, 1, 1));
}

void e_dphset(runtime::Runtime& runtime, const Value& lddatzdpln, std::string_view lcregion) {
    expr::Variables& variables = runtime.variables;
    if (!variables.flag("ldph", true)) {
        variables.set("dph1", 0);
        variables.set("dph2", 0);
        return;
    }

    const std::string region =
        text::is_blank(lcregion) ? variables.text("e_region", "SK") : std::string(lcregion);
    const std::optional<db::Row> rates =
        look_up(runtime, "dphsadzby", vat_period(runtime, lddatzdpln) && db::where_begins("region", region));
    if (!rates) return;

    variables.set("dph1", rates->number("sadzba1"));
    variables.set("dph2", rates->number("sadzba2"));
    if (const Decimal second_reduced = rates->number("sadzba1a"); second_reduced > 0) {
        variables.set("dph1a", second_reduced);
        variables.set("dph3", second_reduced);
    }
    if (const Decimal special = rates->number("sadzba1s"); special > 0) variables.set("dph1s", special);
}

std::string u_convinttostr(const Decimal& ncislo) {
    const Decimal amount = ncislo.rounded(2);
    if (amount.is_zero()) return {};
    return (amount < 0 ? "-" : "") + amount.abs().rounded(0, Rounding::toward_zero).to_string();
}

std::string u_convdestostr(const Decimal& ncislo, bool beznul) {
    const Decimal amount = ncislo.rounded(2);
    return amount.is_zero() && beznul ? "" : text::right(amount.to_string(), 2);
}

std::string e_strconvutf8(std::string_view lcvyraz) {
    return text::replace_all(text::replace_all(text::trim_view(lcvyraz), "&", "&amp;"), "<", "&lt;");
}

std::string e_strconvutf8(runtime::Runtime& runtime, std::string_view lcvyraz, bool lutf8) {
    return lutf8 ? e_strconvutf8(lcvyraz) : text::trim(runtime.run_program("q_winxasc", {lcvyraz}).text());
}

std::string addtostring(std::string_view cretadd, std::string_view cretpov, std::string_view cdelim) {
    if (text::is_blank(cretpov)) return std::string(cretadd);
    return fmt::format("{}{}{}", cretpov, cdelim.starts_with("CRLF") ? "\r\n" : cdelim, cretadd);
}

std::string e_convucettoiban(runtime::Runtime& runtime, std::string_view lcucet, std::string_view lckodb) {
    const std::string written = text::trim(lcucet);
    // With a bank code beside them, four digits are a short account number.
    if (text::length(written) == 4 && text::is_blank(lckodb)) {
        const std::optional<db::Row> bank = look_up(runtime, "banky", db::where_begins("kod", written));
        return bank ? bank->text("bic") : "";
    }

    const std::size_t slash = written.find('/');
    const std::string own_code = slash == std::string::npos ? "" : written.substr(slash + 1);
    return slovak_iban(written.substr(0, slash), text::is_blank(lckodb) ? own_code : lckodb);
}

}  // namespace virmo::frame
