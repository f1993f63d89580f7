#pragma once

#include "platform/db/row.h"

// The names that reports know a printed document's data by, with the values that they start with.
namespace virmo::printing {

/// Of `udajefaktury`, without its currency `mena`.
db::Values invoice_properties();
/// Of `udajeprikazu`.
db::Values payment_order_properties();

}  // namespace virmo::printing
