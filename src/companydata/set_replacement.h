#pragma once

#include "platform/host/files.h"

/// Putting the files of a new data set in the place of a company's, so that an interruption loses nothing.
///
/// 1. The new files are copied into the company's sub-directory INOVACIA.TMP, which counts for nothing.
/// 2. Renaming that to INOVACIA decides: from then on the new set is the company's.
/// 3. The old containers go first and the new ones come last. In between no table can be opened, so nobody
///    works with a mixture or writes a row into a table that is still to be replaced.
namespace virmo::companydata {

/// Files of the company that the new set lacks stay.
void replace_set(const host::Files& files, const std::string& company, const std::string& new_set);

/// Completes a replacement that was interrupted after it was decided, and removes one that was not.
void complete_replacement(const host::Files& files, const std::string& company);

}  // namespace virmo::companydata
