/*
 * Decodes arbitrary bytes as a file of variables and encodes the result again. The two are not
 * compared: the run only shows that both steps finish or raise an error that attempt handles.
 */
#include "platform/db/variable_file.h"
#include "seeds.h"

using namespace virmo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The large amount is the greatest signed 64-bit integer read with four decimals, and the long
    // text has a length that exceeds one byte.
    fuzz::plant({db::encode_variables({{"text", Value("čaj")},
                                       {"long_text", Value(std::string(300, 'x'))},
                                       {"amount", Value(12.50_d)},
                                       {"large_amount", Value(922337203685477.5807_d)},
                                       {"day", Value(Date(2024, 2, 29))},
                                       {"time", Value(DateTime(Date(2024, 2, 29), 10))},
                                       {"bytes", Value(Bytes{"ab"})},
                                       {"nothing", Value()},
                                       {"array_of_flags", Array(2, 2)}})});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    attempt([&] { db::encode_variables(db::decode_variables(fuzz::input(data, size), "fuzz.mem")); });
    return 0;
}
