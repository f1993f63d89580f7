#pragma once

#include "platform/gui/form.h"

namespace virmo::printing {

/// A read-only browse of the rows that the current work area shows. It keeps a copy of them, and so may stay
/// open after the alias is closed.
class e_prehlad : public gui::Form {
public:
    explicit e_prehlad(runtime::Runtime& runtime);
};

}  // namespace virmo::printing
