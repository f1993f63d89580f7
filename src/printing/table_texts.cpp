/*
 * Turns the rows of a cursor into one string, either CSV separated by semicolons or an XML
 * document that carries its own schema. Both forms scan the rows and convert each value by its
 * type: CSV dates follow the formats passed in, XML dates have a fixed form. The schema and the
 * XML rows take their element names from the same cursor, so a change to one side must be made on
 * the other.
 */
#include "printing/table_texts.h"

#include "platform/base/text.h"

namespace virmo::printing {
namespace {

std::string csv_value(const Value& value, const Formats& formats) {
    if (value.is_number()) return value.number().rounded(0).to_string();
    if (value.is_logical()) return value.flag() ? "T" : "F";
    if (value.has_date()) return formats.to_text(value);
    if (!value.is_text()) return {};

    std::string text = text::trim(value.text());
    // Quotes are added only around a text with a semicolon or a line break, and inner quotes are
    // then doubled: `a;"b"` becomes `"a;""b"""`.
    if (text.find_first_of(";\r\n") == std::string::npos) return text;
    return '"' + text::replace_all(text, "\"", "\"\"") + '"';
}

std::string_view schema_type(Type type) {
    switch (type) {
        case Type::logical: return "boolean";
        case Type::number: return "decimal";
        case Type::date: return "date";
        case Type::date_time: return "dateTime";
        case Type::bytes: return "hexBinary";
        default: return "string";
    }
}

std::string xml_text(std::string_view text) {
    std::string escaped;
    // Where `char` is signed, the bytes of a multi-byte UTF-8 character are negative. The test `c
    // >= 0` lets them through; without it they would turn into spaces.
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            // A reader would drop it from a line end.
            case '\r': escaped += "&#13;"; break;
            // XML has no way to write the other control characters.
            default: escaped += c >= 0 && c < ' ' && c != '\n' && c != '\t' ? ' ' : c;
        }
    }
    return escaped;
}

// Texts lose their trailing spaces only. The default `Formats` keeps the other values independent
// of the user's settings.
std::string xml_value(const Value& value) {
    if (value.is_text()) return xml_text(text::trim_right_view(value.text()));
    if (value.is_logical()) return value.flag() ? "true" : "false";
    if (!value.has_date()) return Formats().to_text(value);
    const Date date = value.date();
    // The padding gives the form that `xsd:date` requires: 5 March 2024 becomes 2024-03-05.
    const std::string day = fmt::format("{:04}-{:02}-{:02}", date.year(), date.month(), date.day());
    return value.type() == Type::date ? day : day + 'T' + value.date_time().time_text();
}

std::string xml_schema(const db::Cursor& rows) {
    std::string fields;
    for (const db::Field& field : rows.schema().fields()) {
        fields += fmt::format("          <xsd:element name=\"{}\" type=\"xsd:{}\" minOccurs=\"0\"/>\n",
                              field.name, schema_type(field.value_type()));
    }
    // The schema lies inside the `data` element that it describes, so `xsd:any` has to admit it
    // there.
    return fmt::format(R"(  <xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema">
    <xsd:element name="data">
      <xsd:complexType><xsd:sequence>
        <xsd:any namespace="http://www.w3.org/2001/XMLSchema" processContents="skip"/>
        <xsd:element name="{}" minOccurs="0" maxOccurs="unbounded"><xsd:complexType><xsd:sequence>
{}        </xsd:sequence></xsd:complexType></xsd:element>
      </xsd:sequence></xsd:complexType>
    </xsd:element>
  </xsd:schema>
)",
                       rows.alias(), fields);
}

}  // namespace

std::string csv_of(const db::Cursor& rows, const Formats& formats) {
    std::string csv;
    // The separator is written before a value, never after one, so the text has none at either
    // end: rows 1, 2 and 3, 4 give `1;2`, a line break and `3;4`.
    std::string_view separator;
    rows.scan({}, [&](const db::Row& row) {
        for (std::size_t position = 0; position < row.schema().size(); ++position) {
            csv.append(separator).append(csv_value(row.value(position), formats));
            separator = ";";
        }
        separator = "\r\n";
        return true;
    });
    return csv;
}

std::string xml_of(const db::Cursor& rows) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<data>\n" + xml_schema(rows);
    rows.scan({}, [&](const db::Row& row) {
        xml += fmt::format("  <{}>\n", rows.alias());
        for (const auto& [name, value] : row.values()) {
            // A null or an empty date has no valid text for its schema type, so the element is
            // left out, which `minOccurs="0"` permits.
            if (value.is_null() || (value.has_date() && value.is_empty())) continue;
            xml += fmt::format("    <{0}>{1}</{0}>\n", name, xml_value(value));
        }
        xml += fmt::format("  </{}>\n", rows.alias());
        return true;
    });
    return xml + "</data>\n";
}

}  // namespace virmo::printing
