/*
 * Creates both drive directories beneath the scratch path; existing ones cause no error.
 */
#include "support/machine.h"

#include <filesystem>

namespace virmo::test {

Drives::Drives(Scratch::Place place) : scratch_(place) {
    std::filesystem::create_directories(scratch_ / "c/VIRMO");
    std::filesystem::create_directories(scratch_ / "d");
}

}  // namespace virmo::test
