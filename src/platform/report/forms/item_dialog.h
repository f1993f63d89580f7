#pragma once

#include "platform/report/definition.h"

class QWidget;

namespace virmo::report {

/// Lets a person change the properties of an item. False, with the item as it was, when they cancel.
bool edit_item(Item& item, QWidget* parent);

/// The same for a band. False also for a band that has no properties besides its height.
bool edit_band(Band& band, QWidget* parent);

}  // namespace virmo::report
