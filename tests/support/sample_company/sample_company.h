#pragma once

#include "platform/runtime/runtime.h"

/// A wholesale grocer from Liptovský Mikuláš, for tests, benchmarks and the demo. Link
/// `virmo::sample_company`.
namespace virmo::test {

/// Fills the new double-entry company in the current directory with partners, stock cards and the sales of
/// 2025 of its three shops, each with its delivery note, invoice, journal lines and VAT row, until it has
/// added at least `rows` rows. The same number gives the same company. Some partners have notes, and a few
/// are deleted.
void fill_sample_company(runtime::Runtime& runtime, std::int64_t rows);

/// Lists, lays down and fills it in the installation whose directory is current.
void install_sample_company(runtime::Runtime& runtime, std::string_view key, std::int64_t rows);

}  // namespace virmo::test
