#include "platform/odbc/column.h"

#include "platform/base/error.h"

namespace virmo::odbc {

std::string Column::declared_type() const {
    switch (type) {
        case SqlType::bit: return "BIT";
        case SqlType::integer: return "INTEGER";
        case SqlType::numeric: return fmt::format("NUMERIC({},{})", size, places);
        case SqlType::money: return "MONEY";
        case SqlType::floating: return "FLOAT";
        case SqlType::date: return "DATE";
        case SqlType::date_time: return "DATETIME";
        case SqlType::fixed_text: return fmt::format("NCHAR({})", size);
        case SqlType::varying_text: return fmt::format("NVARCHAR({})", size);
        case SqlType::long_text: return "NTEXT";
        case SqlType::binary: return fmt::format("VARBINARY({})", size);
        case SqlType::long_binary: return "IMAGE";
        case SqlType::row_version: break;
    }
    return "ROWVERSION";
}

}  // namespace virmo::odbc
