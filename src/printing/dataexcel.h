#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::printing {

/// Exports an open table or cursor into a worksheet, XML, table or CSV file, and imports a worksheet as
/// texts. A finished run says so in a message box. A failure is an `Error`, and leaves an existing file as it
/// was.
class dataexcel {
public:
    explicit dataexcel(runtime::Runtime& runtime) : runtime_(runtime) {}

    std::string ctablealias;          ///< the alias to export
    std::string cmenosub;             ///< the file; all but `exp_excel` give it their own extension
    std::string cpolia;               ///< comma list of the fields to export, or of the import's columns
    std::string chlavpolia;           ///< comma list of the headings of `exp_excel`
    std::string pfilter;              ///< which rows
    std::string corder;               ///< their order, as after ORDER BY
    std::string ctypexportu = "XLS";  ///< what `export_` writes: "XLS", "XML", "DBF" or "CSV"
    std::string ccursorimp;           ///< alias of the import cursor
    std::string ccode;                ///< "UTF8" for a CSV file in UTF-8
    bool lopenexcel = false;          ///< "XLS" is a current workbook, not one of Excel 5
    bool lzobrazexcel = false;        ///< and is opened afterwards
    bool excelchyba = false;          ///< the spreadsheet program failed

    /// Runs the export that `ctypexportu` names and closes the work cursor.
    void export_();
    /// An Excel 5 worksheet.
    void exp_xls();
    /// An .xlsx workbook under `cmenosub` as it stands, without a message. False when `chyba` stopped it.
    bool exp_excel();
    /// XML with an inline schema.
    void exp_xml();
    /// A table of the older generation.
    void exp_dbf();
    /// Values joined by ";", numbers rounded to whole ones.
    void exp_csv();
    /// Selects what is to be exported, buffered changes included, into the work cursor `_export`.
    db::Cursor& pripravcursor();

    /// Appends every row of an .xls file to the import cursor.
    void imp_xls();
    /// Makes the import cursor when `cpolia` names columns. Gives whether one is open.
    bool vytvimpcursor();

    /// Opens the file with the desktop's program for it. Above 32 when that could be started.
    int runexcel();
    /// Says that the spreadsheet program cannot be started.
    void chyba();

private:
    void force_extension(std::string_view extension);
    void finished(const std::string& caption);

    runtime::Runtime& runtime_;
};

}  // namespace virmo::printing
