#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace virmo::fuzz {

inline std::string_view input(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Puts well-formed inputs into the corpus for the fuzzer to start from. Call it in LLVMFuzzerInitialize.
inline void plant(const std::vector<std::string>& seeds) {
    const char* corpus = std::getenv("VIRMO_FUZZ_SEEDS");
    if (corpus == nullptr) return;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream(std::string(corpus) + "/seed" + std::to_string(i), std::ios::binary) << seeds[i];
    }
}

}  // namespace virmo::fuzz
