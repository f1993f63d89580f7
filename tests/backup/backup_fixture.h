#pragma once

#include <gmock/gmock.h>

#include "backup/marker.h"
#include "backup/zalohy.h"
#include "support/installation/installation.h"

namespace virmo::backup {

/// A company `C:\VIRMO\FIRMA` of three small tables, with a backup template of its own that also lists a
/// missing one. The engine is made there, asks nothing, and backs up into `D:\ZALOHA`.
class SmallCompany : public testing::Test {
protected:
    SmallCompany();

    using Names = std::vector<std::string>;

    /// Replaces the installation's `datazal`.
    void set_template(const std::vector<db::Values>& rows);
    /// A table's rows, the deleted ones too.
    Names rows_of(const std::string& table, std::string_view fields = {});
    /// The files of a directory.
    Names names_in(const std::string& directory);
    std::optional<Marker> marker() { return read_marker(pc.files, "D:\\ZALOHA\\DATZAL.MEM"); }
    /// The bytes of the live tables.
    std::map<std::string, std::string> live_files();
    /// A new engine, as the fixture's own is set up.
    std::unique_ptr<zalohy> make_engine();

    test::Installation installation;
    test::AppWorkstation pc = installation.workstation();
    std::unique_ptr<zalohy> engine;
};

}  // namespace virmo::backup
