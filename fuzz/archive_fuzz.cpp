// Any bytes, taken for a volume, a ZIP file or an enciphered file, end in an `Error` or in files that lie
// inside the unpack directory.

#include <filesystem>

#include "platform/archive/qstrings.h"
#include "platform/archive/volumes.h"
#include "platform/archive/zip.h"
#include "seeds.h"
#include "support/machine.h"

namespace {

using namespace virmo;

struct Bench {
    test::Drives drives;
    test::Machine machine{drives};
};

Bench& bench() {
    static Bench bench;
    return bench;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const host::Files& files = bench().machine.files;
    files.make_directory("data");
    files.write("data\\a.dbf", std::string(40'000, 'a'));
    files.write("data\\b.fpt", "memo");
    archive::pack_volumes(files, "seed", {"data\\a.dbf", "data\\b.fpt"}, 4096);
    archive::pack_zip(files, "plain.zip", "data", "*", "");
    archive::pack_zip(files, "secret.zip", "data", "*", "heslo");
    archive::qstrings::q_fencrypt(files, "data\\b.fpt", "heslo");

    // Without its seal a changed header reaches the reader.
    const std::string unsealed = files.read("seed_1.cab").replace(40, 4, "none");
    fuzz::plant({files.read("seed_1.cab"), unsealed, files.read("plain.zip"), files.read("secret.zip"),
                 files.read("data\\b.fpt")});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const host::Files& files = bench().machine.files;
    files.write("input", fuzz::input(data, size));

    attempt([&] { archive::unpack_volumes(files, "input", "D:\\in\\out"); });
    attempt([&] { archive::unpack_zip(files, "input", "D:\\in\\out", "heslo"); });
    attempt([&] { archive::qstrings::q_fdecrypt(files, "input", "heslo"); });

    std::filesystem::remove_all(bench().drives / "d/in/out");
    if (!test::read_tree(bench().drives / "d").empty()) std::abort();
    return 0;
}
