#pragma once

#include "printing/export_fdf.h"
#include "printing/fdf_template.h"

/// The two ways to put values into a template. An entry is found by a key that ends its empty value and names
/// the field, so a name never matches a longer one, and a field that the form repeats is filled everywhere.
namespace virmo::printing {

/// What one fill works with.
struct FdfFill {
    runtime::Runtime& runtime;
    const FdfProperties& properties;
    const FdfEscapes& escapes;
    const FieldMap& map;
};

/// Of the data table with that number, from 1.
std::string data_alias(const FdfProperties& properties, int number);

/// The template's text with the first row of each data table, and with repeated pages for all rows.
std::string fill_from_tables(const FdfFill& fill, const FdfTemplate& form);
/// The template's text with the properties of the object.
std::string fill_from_object(const FdfFill& fill, const FdfTemplate& form, const FdfValues& ofdf);

}  // namespace virmo::printing
