#pragma once

#include "backup/engine_properties.h"
#include "platform/db/row.h"

namespace virmo::backup {

enum class Verdict { take, keep, ask };

/// What the change stamps say about overwriting a live row with an incoming one.
Verdict verdict_on(const EngineProperties& engine, const db::Row& incoming, const db::Row& live);

}  // namespace virmo::backup
