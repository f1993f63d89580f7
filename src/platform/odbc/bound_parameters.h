#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/base/value.h"
#include "platform/odbc/handle.h"

namespace virmo::odbc {

/// Values in the form that a driver reads, bound to a statement for as long as this object lives.
class BoundParameters : Pinned {
public:
    BoundParameters(const Handle& statement, std::span<const Value> values);
    ~BoundParameters() { SQLFreeStmt(statement_.get(), SQL_RESET_PARAMS); }

private:
    struct Parameter {
        SQLSMALLINT buffer_type;
        SQLSMALLINT server_type;
        SQLULEN size;
        SQLSMALLINT places;
        std::string bytes;
        SQLLEN length = static_cast<SQLLEN>(bytes.size());
    };

    static Parameter encode(const Value& value);

    const Handle& statement_;
    std::vector<Parameter> parameters_;
};

}  // namespace virmo::odbc
