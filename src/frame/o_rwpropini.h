#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// Keeps properties of a form or a control from one run to the next, in sections of a profile file.
///
/// `cproperties` lists names that the object exposes, separated by ";". A name that it lacks is an
/// `unknown_name` error.
class o_rwpropini {
public:
    /// The numbers are the suite's.
    enum class Place { user = 1, installation, current_directory };

    explicit o_rwpropini(runtime::Runtime& runtime) : runtime_(runtime) {}

    std::string cmenoini = "USER.INI";  ///< name of the file
    Place nkdeuloz = Place::user;       ///< where it lies; without a user, in the current directory

    /// Saves the texts, logicals and numbers (as whole ones), except those whose name begins with "_". A file
    /// that cannot be written is passed over.
    void zapisprop(std::string_view csection, const Object& cobjekt, std::string_view cproperties) const;
    /// Restores the properties. One whose key is missing or empty stays as it is.
    void nacitprop(std::string_view csection, Object& cobjekt, std::string_view cproperties) const;

private:
    std::string path() const;

    runtime::Runtime& runtime_;
};

}  // namespace virmo::frame
