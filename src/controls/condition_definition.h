#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::controls {

/// One entry of a condition code list such as "!P,j,S,@R".
struct ConditionCode {
    explicit ConditionCode(std::string_view entry);

    std::string code;        ///< in lower case
    bool mandatory = false;  ///< marked "!" or "@"
    bool hidden = false;     ///< marked "@"
    /// A view begins with the codes that are marked or in upper case; the dialog offers the others too.
    bool inserted = false;
};

/// A row of `podmienky`: how a condition is named, what it tests, and its default value.
class ConditionDefinition {
public:
    /// Nothing when the code is unknown or its condition is not available now.
    static std::optional<ConditionDefinition> find(runtime::Runtime& runtime, const ConditionCode& code);

    const ConditionCode& code() const { return code_; }
    /// In the user's language.
    std::string name() const;
    /// Whether it keeps a date within the working period, `zac_ob` to `kon_ob`.
    bool is_period() const { return row_.trimmed("prvok") == "vyberobdobia"; }
    /// Whether the user may choose its operator and its value.
    bool takes_value() const;
    std::string default_operator() const { return row_.trimmed("operator"); }
    Value default_value() const;

    /// Its row of the condition cursor, as a view begins with it.
    db::Values condition() const;
    /// The fields of that row that follow from another operator and value.
    db::Values texts(std::string_view operator_, const Value& value) const;

    /// The value as the user reads and types it.
    std::string text_of(const Value& value) const;
    /// Nothing when the text is no value of the condition's type.
    std::optional<Value> typed(std::string_view text) const;

private:
    ConditionDefinition(runtime::Runtime& runtime, ConditionCode code, db::Row row)
        : runtime_(runtime), code_(std::move(code)), row_(std::move(row)) {}

    std::optional<Value> parsed(std::string_view text, char type) const;
    std::string filter(std::string_view operator_, const Value& value) const;
    std::string words(std::string_view operator_, const Value& value) const;

    runtime::Runtime& runtime_;
    ConditionCode code_;
    db::Row row_;
};

}  // namespace virmo::controls
