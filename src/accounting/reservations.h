#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::accounting {

/// The table `autcisl`, in which the workstations of a company hold the numbers of records being edited.
class Reservations {
public:
    /// Names one reservation. Its number alone does not: after a purge it is given again.
    struct Ticket {
        Ticket(const db::Row& row);

        std::int64_t number;
        DateTime written;

        friend bool operator==(const Ticket&, const Ticket&) = default;
    };

    /// Makes the table when it is missing, upgrades an older one when nobody has it open, and selects it.
    explicit Reservations(runtime::Runtime& runtime);

    /// Deletes those that were written more than so many seconds ago, or at an unknown time.
    void purge(int seconds);

    /// Runs the work while every other workstation waits for its turn. Throws `file_locked` when this one's
    /// does not come.
    void in_turn(const std::function<void()>& work);

    // The rest is for use in a turn.

    /// Those of a document type that are held, the newest last.
    std::vector<db::Row> held(std::string_view type) const;
    /// Those that were freed, in stored order.
    std::vector<db::Row> freed(std::string_view type) const { return of_type(type, false); }
    /// 0 for a column that the table lacks.
    std::size_t width_of(std::string_view column) const;

    /// A new reservation of these numbers, held.
    Ticket add(std::string_view type, db::Values numbers);

    // These do nothing to a reservation that is gone.
    Ticket hold(const Ticket& ticket);
    void free(const Ticket& ticket);
    void erase(const Ticket& ticket);

private:
    db::Cursor& open();
    db::Cursor& table() const;
    void add_if_missing(const db::Field& field);
    bool find(const Ticket& ticket);
    std::vector<db::Row> of_type(std::string_view type, bool held) const;

    runtime::Runtime& runtime_;
};

}  // namespace virmo::accounting
