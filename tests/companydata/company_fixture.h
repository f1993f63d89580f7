/*
 * Gives the company data tests an installed company with one small document, and helpers that open
 * its tables straight from their files.
 */
#pragma once

#include <gmock/gmock.h>

#include "support/installation/installation.h"

namespace virmo::companydata {

using test::lines_of;
using testing::ElementsAre;
using testing::IsEmpty;

/// A workstation in the company FIRMA, which has one document with two journal rows.
class AtCompany : public testing::Test {
protected:
    AtCompany() {
        table("doklady")->append({{"pdoklad", "OF1"}, {"doklad", "000001"}});
        // The debit and the credit of 120 balance. Keys 7 and 9 leave a gap, so renumbering the
        // rows would show.
        table("pdennik")->append({{"pdoklad", "OF1"}, {"ucet", "311"}, {"ma_dat", 120}, {"primkey", 7}});
        table("pdennik")->append({{"pdoklad", "OF1"}, {"ucet", "602"}, {"dal", 120}, {"primkey", 9}});
    }

    // The table is opened exclusively and the caller owns the cursor, which has to be gone before
    // the same table is opened again.
    std::unique_ptr<db::Cursor> table(const std::string& name, const std::string& directory = company) {
        return pc.session.open_private(host::path::join(directory, name + ".dbf"), db::Sharing::exclusive);
    }
    int width_of(const std::string& name, const char* field, const std::string& directory = company) {
        return table(name, directory)->schema()[field].width;
    }
    /// The rows of every table of a directory.
    std::map<std::string, std::vector<std::string>> all_rows(const std::string& directory = company) {
        std::map<std::string, std::vector<std::string>> rows;
        for (const host::DirectoryEntry& file : pc.files.list_files(directory, "*.dbf")) {
            // Lower-case names make the keys independent of how a file name is written, and
            // deleted rows are listed too.
            rows[text::lower(file.name)] =
                lines_of(*pc.session.open_private(file.path), "", db::with_deleted());
        }
        return rows;
    }

    static constexpr const char* company = "C:\\VIRMO\\FIRMA";
    test::Installation installation;
    test::AppWorkstation pc = installation.at_company();
};

}  // namespace virmo::companydata
