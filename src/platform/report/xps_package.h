#pragma once

#include "platform/host/files.h"

struct libdeflate_compressor;

namespace virmo::report {

/// The ZIP container of an XPS file. Each part goes to the disk at once, whatever the length of the report.
class XpsPackage {
public:
    XpsPackage(const host::Files& files, std::string_view path);

    /// `name` is without the leading slash.
    void add(std::string_view name, std::string_view content);
    void commit();

private:
    host::Replacement file_;
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor_;
    std::string directory_;
    std::uint64_t size_ = 0;
    std::uint16_t parts_ = 0;
};

}  // namespace virmo::report
