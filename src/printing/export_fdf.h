#pragma once

#include "printing/fdf_file.h"

namespace virmo::printing {

/// What the host sets before an export.
struct FdfProperties {
    std::string fdf_vzor;        ///< the template: its name in `fdf_vzory`, or the path of its file
    std::string fdf_subor;       ///< the FDF file to write
    std::string fdf_print;       ///< the print PDF: where to write it or, for a template file, where it lies
    bool lfdfvzortable = false;  ///< templates come from the table `fdf_vzory`, not from files
    std::string cspvytv = "O";   ///< "A" fills from data tables, anything else from the object `ofdf`
    std::string calias = "skuska";  ///< the data table; with several, their aliases add "_1", "_2" and so on
    int npoctables = 1;             ///< number of data tables
    std::string transtable;         ///< the field map; empty for none
    bool lspustiacrobat = true;     ///< open the written file
    bool lupper = false;            ///< names derived from the properties of `ofdf` are in upper case
    bool ldescisla = false;         ///< an amount of a data table fills two fields: whole part and hundredths
    std::string cdescisla = "d";    ///< what the name of the hundredths field adds: "d" or "des"
    bool lajnuly = false;           ///< zeros are written in every field
    bool lzdroj_tv = false;         ///< the template's entries have the name before the value
    std::string cjazyk;             ///< language of the print PDF: "EN" or "DE"; any other is Slovak
};

/// The class of the variable `ofdf`: a property for each field of a form. Its name is "_" and the field's
/// name, with "qx" for "-", "sx" for a blank and "dx" for ".".
class FdfValues : public Object {
public:
    /// Adds the property, or gives it another value.
    void set(std::string_view name, Value value);
    /// In lower case, in the order in which they were added.
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
};

/// Fills a PDF form by writing an FDF file that names it. A file that cannot be written is an `Error`.
class export_fdf : public FdfProperties, Pinned {
public:
    /// The escape table is open in that session for as long as the object lives.
    export_fdf(runtime::Runtime& runtime, db::Session& session);
    explicit export_fdf(runtime::Runtime& runtime) : export_fdf(runtime, runtime.session()) {}
    ~export_fdf();

    /// The whole export: the fill, the active form's method `fdf_after`, and the PDF reader. True when the
    /// file was written and handed to the reader, so false without `lspustiacrobat`.
    bool fdf_vytvor();
    /// The fill from data tables; the first of them must be open. Gives whether the file was written.
    bool fdf_vytvalias();
    /// The fill from the object `ofdf`, or by a payroll form's own writer. Gives the same.
    bool fdf_vytvobj();

    /// The trimmed text, ready for an FDF string.
    std::string upravznaky(std::string_view value) const { return escapes_.escape(value); }

private:
    void write_filled(std::string text) const;

    runtime::Runtime& runtime_;
    db::Session& session_;
    FdfEscapes escapes_;
};

}  // namespace virmo::printing
