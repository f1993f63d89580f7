#pragma once

#include "backup/zalohy.h"
#include "qrabvol/program.h"

namespace virmo::qrabvol {

/// The form of the automatic backup. It is never shown, so it has no window: only its engine and its
/// progress.
class e_zalaut : public runtime::Form {
public:
    /// The engine's staging directory is fixed under the directory that is current now.
    explicit e_zalaut(runtime::Runtime& runtime);

    /// Backs up the company that the settings name, as they say.
    Outcome run();

private:
    bool find_company(const std::string& key);
    /// Connects to the company's SQL Server for the rest of the program.
    bool connect(const db::Row& company);
    std::string target_for(const std::string& key) const;
    /// Makes the backup and says so.
    bool zalohuj();
    Outcome misconfigured(std::string_view fault) const;

    runtime::Progress progress_;
    backup::zalohy engine_;
    std::string cdatabase_;    ///< the company's database on SQL Server
    bool lsqlbackup_ = false;  ///< the server makes the backup itself
};

}  // namespace virmo::qrabvol
