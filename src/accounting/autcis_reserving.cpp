// The reservation step. It runs in this workstation's turn, so what it reads stays true until it has written.

#include <algorithm>

#include "accounting/autcis.h"
#include "frame/startapp.h"

namespace virmo::accounting {
namespace {

/// A number that is too long for its column is reserved as this mark and its counter.
constexpr std::string_view counter_mark = "\x01";

}  // namespace

void autcis::hladajblokcis() {
    lnotblok = !take_over_freed();
    if (lnotblok) {
        const std::vector<db::Row> held = reservations_.held(ctypobratu);
        for (const Series& series : series_on()) {
            if (!held.empty()) this->*series.last = reserved_number(series, held.back());
        }
        pridajcislo();

        db::Values numbers;
        for (const Series& series : series_on()) {
            step_over_held(series, held);
            numbers.set(series.reserved, reserved_form(series));
        }
        own_ = reservations_.add(ctypobratu, numbers);
    }
    aktprimcislo = own_->number;
}

bool autcis::take_over_freed() {
    for (const db::Row& freed : reservations_.freed(ctypobratu)) {
        for (const Series& series : series_on()) this->*series.result = reserved_number(series, freed);
        if (!freed_numbers_are_used()) {
            own_ = reservations_.hold(freed);
            return true;
        }
        reservations_.erase(freed);
    }
    return false;
}

bool autcis::freed_numbers_are_used() {
    const auto is_used = [this](const Series& series) {
        const int handle = frame::oapp_or_defaults(runtime_).sqlhndl2;
        return numbers_of(series, handle).holds(this->*series.result).value_or(false);
    };
    if (lsql) return std::ranges::any_of(series_on(), is_used);
    return is_used(dokautcis ? Series::document : othautcis ? Series::third : Series::other);
}

/// The newest reservation need not have the highest number: it may be of another mask, or follow a clash.
void autcis::step_over_held(const Series& series, const std::vector<db::Row>& held) {
    std::vector<std::string> taken;
    taken.reserve(held.size());
    for (const db::Row& row : held) taken.push_back(text::trim(reserved_number(series, row)));
    const auto is_taken = [&] { return std::ranges::count(taken, text::trim(this->*series.result)) > 0; };

    if (!is_taken()) return;
    do {
        this->*series.last = this->*series.result;
        compose(series);
    } while (is_taken() || clashes(series));
}

std::string autcis::reserved_form(const Series& series) {
    const std::string& number = this->*series.result;
    if (text::length(number) <= reservations_.width_of(series.reserved)) return number;
    return std::string(counter_mark) + mask_of(series).counter_of(number).to_string();
}

std::string autcis::reserved_number(const Series& series, const db::Row& reservation) {
    if (!reservation.has(series.reserved)) return {};
    std::string stored = text::trim_right(reservation.text(series.reserved));
    if (!stored.starts_with(counter_mark)) return stored;
    return mask_of(series).number(Decimal::leading(stored.substr(counter_mark.size())));
}

}  // namespace virmo::accounting
