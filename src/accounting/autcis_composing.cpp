// From the mask of a series and its last number to the next one.

#include "accounting/autcis.h"
#include "frame/startapp.h"

namespace virmo::accounting {

// Only one token is replaced in a call, and the text after it is trimmed. Without a token the
// prefix comes back unchanged. For a date in March 2024, "FArr" gives "FA24" and "FAmm" gives
// "FA03".
std::string autcis::zamenprefix(std::string_view cprefix) {
    const std::string day = datum.digits();
    const std::string year =
        lprefrok ? fmt::format("{:4}", runtime_.variables.integer("e_rok")) : day.substr(0, 4);
    const std::pair<std::string_view, std::string> tokens[] = {
        {"rrrr", year}, {"rr", year.substr(2, 2)}, {"mm", day.substr(4, 2)}};

    // The order matters: "rr" also matches inside "rrrr", so the longer token has to be tried
    // first.
    for (const auto& [token, replacement] : tokens) {
        const std::size_t at = cprefix.find(token);
        if (at == std::string_view::npos) continue;
        lzmenaprefixu = true;
        return std::string(cprefix.substr(0, at)) + replacement +
               text::trim(cprefix.substr(at + token.size()));
    }
    return std::string(cprefix);
}

void autcis::pridajcislo() {
    for (const Series& series : series_on()) {
        compose(series);
        if (!clashes(series)) continue;
        // After a clash the last number is replaced by the highest one in use, and the second
        // `compose` goes on from there.
        find_highest(series);
        compose(series);
    }
}

DocumentNumbers autcis::numbers_of(const Series& series, int handle) const {
    return {runtime_, text::trim(cnacisdbf), text::trim(this->*series.field), lsql, handle};
}

frame::NumberMask autcis::mask_of(const Series& series) {
    const int handle = frame::oapp_or_defaults(runtime_).sqlhndl;
    // A width of 0 stands for a series that is not aligned, so the documents table is asked for
    // its field width only when needed.
    return {this->*series.prefix, this->*series.suffix, this->*series.digits,
            this->*series.aligned ? numbers_of(series, handle).width() : 0};
}

void autcis::compose(const Series& series) {
    this->*series.field = text::trim(this->*series.field);
    cnacisdbf = text::trim(cnacisdbf);

    const frame::NumberMask mask = mask_of(series);
    // The counter is taken out of the last number and raised by one, so 41 gives 42, and the mask
    // in force builds the new number around it.
    const Decimal counter = mask.counter_of(this->*series.last) + 1;
    // `Series::third` has a null pointer here, so it must be tested before use.
    if (series.counter != nullptr) this->*series.counter = counter;
    this->*series.result = mask.number(counter);
}

bool autcis::clashes(const Series& series) {
    if (!lspatnakontrola) return false;
    const std::optional<bool> found =
        numbers_of(series, frame::oapp_or_defaults(runtime_).sqlhndl).seek(this->*series.result);
    if (!found) complain("chyba pri vytvoreni SQl prikazu");
    // A lookup that failed counts as no clash once it has been reported.
    return found.value_or(false);
}

void autcis::find_highest(const Series& series) {
    const frame::NumberMask mask(this->*series.prefix, this->*series.suffix, 0);
    const DocumentNumbers::Search search{
        .mask = mask,
        .type = cnacisdbf.starts_with("doklady") ? text::trim_right(ctypobratu) : "",
        .aligned = this->*series.aligned};

    if (const auto counter = numbers_of(series, frame::oapp_or_defaults(runtime_).sqlhndl).highest(search)) {
        this->*series.last = mask.number(*counter);
    } else {
        complain(fmt::format("chyba pri najdimax{}", series.head));
    }
}

}  // namespace virmo::accounting
