/*
 * Ends writes as a whole or takes them back, with destructors cancelling what was not committed.
 * Transactions nest through a depth in the session, and the outermost one ends the writes of the
 * enlisted tables. A batch is one write scope on one table, inside a transaction of its own when
 * its cursor cascades and none is open.
 */
#include "platform/db/transaction.h"

#include "platform/db/table.h"

namespace virmo::db {

Transaction::Transaction(Session& session) : session_(session) {
    ++session_.transaction_depth_;
}

Transaction::~Transaction() {
    roll_back();
}

void Transaction::commit() {
    if (!open_ || session_.transaction_failed_) {
        roll_back();
        fail(Errc::transaction, "The transaction was taken back");
    }
    open_ = false;
    if (--session_.transaction_depth_ > 0) return;

    const std::vector<std::shared_ptr<Table>> tables = std::exchange(session_.enlisted_, {});
    Finally resume([&] {
        for (const auto& table : tables) session_.resume_cursors_of(*table);
    });
    Table::end_writes_together(tables);
    resume.dismiss();
}

void Transaction::roll_back() {
    if (!std::exchange(open_, false)) return;
    // An inner rollback, from depth 2 to 1, marks the transaction failed, so the outer commit()
    // rolls back too, which brings the depth to 0 and clears the mark.
    session_.transaction_failed_ = --session_.transaction_depth_ > 0;
    if (session_.transaction_depth_ > 0) return;
    for (const auto& table : std::exchange(session_.enlisted_, {})) {
        table->cancel_write();
        session_.resume_cursors_of(*table);
    }
}

Batch::Batch(Cursor& cursor) : cursor_(cursor) {
    cursor_.leave_row();
    if (cursor_.cascades() && cursor_.session_.transaction_depth_ == 0)
        with_children_.emplace(cursor_.session_);
    cursor_.session_.enlist(cursor_);
    cursor_.table_->begin_write();
}

Batch::~Batch() {
    if (!open_) return;
    if (cursor_.is_row_buffered()) attempt([this] { cursor_.revert(); });
    cursor_.table_->cancel_write();
    cursor_.session_.resume_cursors_of(*cursor_.table_);
}

void Batch::commit() {
    cursor_.leave_row();
    // end_write() cancels its own scope when it fails, so the destructor must not cancel it again.
    open_ = false;
    Finally resume([this] { cursor_.session_.resume_cursors_of(*cursor_.table_); });
    cursor_.table_->end_write();
    if (with_children_) with_children_->commit();
    resume.dismiss();
}

Snapshot::Snapshot(const Cursor& cursor) : table_(cursor.table_) {
    table_->begin_read();
}

Snapshot::~Snapshot() {
    table_->end_read();
}

}  // namespace virmo::db
