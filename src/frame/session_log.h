#pragma once

#include "frame/startapp.h"

namespace virmo::frame {

/// The installation's table `USERLOG`, as one session takes part in it.
///
/// 1. A session lives for as long as its row is locked; the lock dies with its process.
/// 2. The table is open in a data session of its own, so the lock outlasts every form and every closing
///    of all tables, and the marks can be set from any data session.
/// 3. A row is changed only under its lock. A session holds one row at most.
/// 4. Tables of older versions lack fields; what has no field is not written.
class SessionLog {
public:
    explicit SessionLog(const startapp& app);

    /// Makes the table when it is missing, and gives an older one the fields of the log-off when nobody else
    /// has it open.
    void prepare();

    /// Takes a free row of this user, application, machine and company, or else a new one.
    void log_in();
    void change_user();
    /// Stamps and deletes the session's row, and closes the table.
    void log_off(bool for_inactivity);

    void mark_invoicing(bool invoicing);
    bool is_another_invoicing();

private:
    std::string path() const;
    db::Cursor& table();
    db::Values identity();
    db::Where same_identity();
    /// Makes the first such row that can be locked the current one.
    bool lock_first(const db::Where& where);
    bool lock_own_row();
    void write(const db::Values& values);
    void retire(bool for_inactivity);

    const startapp& app_;
    runtime::Runtime& runtime_;
    db::Session session_;
    db::RecordNumber own_row_ = 0;
};

}  // namespace virmo::frame
