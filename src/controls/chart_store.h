#pragma once

#include "controls/chart.h"
#include "platform/runtime/runtime.h"

namespace virmo::controls {

/// The fields of the cursor `graf` and of the table below: the data's alias `cielalias` and the chart
/// `mojgraf`.
db::Fields chart_fields();
/// An alias as a chart is stored under it: trimmed, in upper case, and cut to its field.
std::string chart_key(std::string_view alias);

/// The user's charts, one for each data alias, in the table "mygraf.dbf" of the profile directory or, without
/// a user, of the current directory. The table is open only during a call.
class ChartStore {
public:
    ChartStore(runtime::Runtime& runtime, db::Session& session);

    bool exists() const { return files_.is_file(path_); }
    /// Nothing when the table has no usable chart for the alias.
    std::optional<Chart> load(std::string_view alias) const;
    /// In place of the alias's old chart. Makes the table when there is none.
    void save(std::string_view alias, const Bytes& chart) const;

private:
    /// Exclusively when it can be.
    std::unique_ptr<db::Cursor> open() const;

    const host::Files& files_;
    db::Session& session_;
    std::string path_ = "mygraf.dbf";
};

}  // namespace virmo::controls
