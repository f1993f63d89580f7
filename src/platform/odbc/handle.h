#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>

#include "platform/base/guards.h"
#include "platform/odbc/server_error.h"

// For this folder only: the driver manager's own types.
namespace virmo::odbc {

/// An environment, connection or statement handle.
class Handle : Pinned {
public:
    Handle(SQLSMALLINT kind, const Handle* parent);
    ~Handle() { SQLFreeHandle(kind_, handle_); }

    SQLHANDLE get() const { return handle_; }

    /// Throws what a failed call on this handle reported. False for "no data".
    bool check(SQLRETURN status) const;
    /// What the last call reported, without `secret`.
    ServerError last_error(std::string_view secret = {}) const;

private:
    SQLSMALLINT kind_;
    SQLHANDLE handle_ = nullptr;
};

// Text crosses the interface as UTF-16, which depends on neither the locale nor the driver's settings.
std::u16string to_wide(std::string_view text);
std::string from_wide(std::u16string_view text);
/// The text that a driver wrote into the buffer, which ends at the first NUL.
std::string from_buffer(std::u16string_view buffer);

inline SQLWCHAR* characters(std::u16string& text) {
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

/// The interface passes numeric attributes in place of a pointer.
inline SQLPOINTER as_attribute(SQLULEN number) {
    return reinterpret_cast<SQLPOINTER>(number);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace virmo::odbc
