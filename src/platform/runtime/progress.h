#pragma once

#include <cstdint>
#include <string>

#include "platform/base/observed.h"

namespace virmo::runtime {

/// How far a long run has come. Whoever shows it hooks the assignments.
struct Progress {
    Observed<std::int64_t> nteplomer;        ///< steps done
    Observed<std::int64_t> nteplomercelkom;  ///< steps in all
    Observed<std::string> cteplomer;         ///< text of the current step; forms call it `cpopis`

    void start(std::int64_t total) {
        nteplomercelkom = total;
        nteplomer = 0;
    }
    void step() { nteplomer = nteplomer + 1; }
    void step(std::string text) {
        step();
        cteplomer = std::move(text);
    }

    /// From now on passes every assignment on to another display, which must live as long.
    void forward_to(Progress& other) {
        nteplomer.on_assign = [&other](std::int64_t done) { other.nteplomer = done; };
        nteplomercelkom.on_assign = [&other](std::int64_t total) { other.nteplomercelkom = total; };
        cteplomer.on_assign = [&other](const std::string& text) { other.cteplomer = text; };
    }
};

}  // namespace virmo::runtime
