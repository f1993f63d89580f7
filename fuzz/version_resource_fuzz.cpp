/*
 * Looks for a version resource in arbitrary bytes taken for a program file.
 */
#include "platform/host/version_resource.h"
#include "seeds.h"
#include "support/program_file.h"

using namespace virmo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::plant({test::program_file({"5.0.11", "12.3.2025"}),
                 test::program_file({"1", ""}, test::ProgramBits::wide)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    host::MemoryFile program("program", std::string(fuzz::input(data, size)));
    // Not wrapped in attempt, so a malformed program must not make this call throw.
    host::read_version_resource(program);
    return 0;
}
