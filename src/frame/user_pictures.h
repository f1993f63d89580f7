#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// The users' signatures and photos in `uzivimg.dbf`, one row for each set of initials. A service of the
/// runtime, because a save must know how the last load went.
class UserPictures {
public:
    explicit UserPictures(runtime::Runtime& runtime) : runtime_(runtime) {}

    /// Gives each picture to the first user with its initials. A table that does not open gives none.
    void attach_to(db::Cursor& login);
    /// Brings the table in step with the users, making it when it is missing. One that does not open is an
    /// `Error` and stays as it is.
    void save_from(const db::Cursor& login) const;

private:
    std::string path() const;

    runtime::Runtime& runtime_;
    /// The last load could not read the table, so a user without pictures may well have some there.
    bool unread_ = false;
};

}  // namespace virmo::frame
