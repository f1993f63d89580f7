#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::printing {

/// The data of one printed sales document. Its properties are reached by name and take values of any type;
/// document_properties.cpp lists them. Assigning `mena` sets the currency texts and `ldevizy`.
class udajefaktury : public Object {
public:
    /// `holder` is the form whose member the object is.
    explicit udajefaktury(runtime::Runtime& runtime, const Object* holder = nullptr);

    // Both throw `unknown_name`.
    Value operator[](std::string_view name) const;
    /// In the order given.
    void set(const db::Values& values);

    /// Publishes a copy in the variable `fa`, where reports read it.
    void prevoddopublic();
    /// Takes the values back from `fa`, when there is one, and releases it.
    void prevodzpublic();
    /// Creates the empty cursor of document lines under the alias `cursorname`, and selects it.
    db::Cursor& vytvorcursorfa();

private:
    void apply_currency_rule();

    runtime::Runtime& runtime_;
    const Object* holder_;
    std::string mena_;  ///< the currency, the property `mena`
};

/// The data of one printed payment order, as properties by name.
class udajeprikazu : public Object {
public:
    udajeprikazu();
};

}  // namespace virmo::printing
