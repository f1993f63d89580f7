#pragma once

#include <span>
#include <string_view>

/// The fields of the payroll tax forms, in the order in which they are written.
namespace virmo::printing::payroll {

/// How a source becomes a field's value.
enum class Rule {
    literal,         ///< the source is the value itself, escaped already
    text,            ///< trimmed
    escaped,         ///< trimmed, with the font's codes for its letters
    without_blanks,  ///< a postcode
    number,          ///< rounded to a whole number
    whole,           ///< an amount cut toward zero
    decimals,        ///< its decimals box
    day,
    month,
    year4,
    year2,       ///< of a date, or of a number that is a year
    birth_head,  ///< a birth number before its slash
    birth_tail,  ///< after it
    birth_tail_trimmed,
    company_name,  ///< with its continuation, escaped; takes no source
    preparer,      ///< the user or else the source, escaped
};

/// For which rows a field is filled; for the others it is written empty.
enum class When {
    always,
    identified,       ///< the report's row has a birth number
    no_birth_number,  ///< the taxpayer has none, and is known by the date of birth
    in_arrears,
};

struct Field {
    std::string_view name;
    /// A field of the work table or else a variable.
    std::string_view source;
    Rule rule = Rule::text;
    When when = When::always;
};

using Fields = std::span<const Field>;

// One slot of the annual report: the employee, then the section's own fields.
extern const Fields report_employee, report_section_3, report_section_4;

extern const Fields confirmation_employer, confirmation_employee, confirmation_closing;

// The edition of 2018 has one more field between the two.
extern const Fields declaration_taxpayer, declaration_recipient;

}  // namespace virmo::printing::payroll
