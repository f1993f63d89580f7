// Field lists as the table definitions write them, and the number and date texts that values are read from.

#include "platform/base/error.h"
#include "platform/base/formats.h"
#include "platform/db/schema.h"
#include "seeds.h"

using namespace virmo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::plant({
        "ucet C(6), suma N(14,2) NULL, datum D, id I AUTOINC, pozn M",
        "(kod V(20) NULL, obr W, cas T, kurz B(6), cena Y, q Q(10) NOCPTRANS, ok L)",
        "-12345678901234567890.1234",
        "29.02.24 23:59:59",
        "^2024-02-29 7:05",
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::input(data, size);
    attempt([&] { db::Schema(db::parse_fields(text)); });
    std::optional<Decimal> number;
    attempt([&] { number = Decimal::parse(text); });  // too large a number is an error
    if (number && Decimal::parse(number->to_string()) != number) std::abort();
    for (const bool century : {false, true}) {
        const Formats formats{.century = century};
        attempt([&] { formats.parse_date_time(text); });
        const Date date = formats.parse_date(text);
        if (century && formats.parse_date(formats.date_text(date)) != date) std::abort();
    }
    return 0;
}
