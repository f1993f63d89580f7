#pragma once

#include "platform/report/definition.h"
#include "platform/report/output.h"
#include "platform/runtime/runtime.h"

namespace virmo::printing {

/// Follows a report from its file to its finished output.
class reportlistener : Pinned {
public:
    /// The `frxdatasession` of a listener that opens a data session of its own.
    static constexpr int own_session = -1;

    explicit reportlistener(runtime::Runtime& runtime)
        : frxdatasession(runtime.session().number()), runtime_(runtime) {}
    virtual ~reportlistener() = default;

    int frxdatasession;  ///< the data session in which the definition is read

    report::Definition read(std::string_view path) const;
    /// Lays the rows out and finishes the output. Gives the number of pages.
    int run(const report::Definition& definition, db::Cursor& rows, std::string_view condition,
            report::Output& output);

protected:
    /// What shows that pages are being generated, for as long as it is held.
    virtual std::unique_ptr<host::Notice> show_status() { return {}; }

    runtime::Runtime& runtime_;
};

/// The suite's listener: shows a status text while the pages are generated.
class vmreport : public reportlistener {
public:
    using reportlistener::reportlistener;

    std::string status = "Generovanie zostavy...";

private:
    std::unique_ptr<host::Notice> show_status() override {
        return std::make_unique<host::Notice>(runtime_.dialogs, status);
    }
};

/// A listener for the suite's forms that reads definitions in a data session of its own.
class myrepolistener : public reportlistener {
public:
    explicit myrepolistener(runtime::Runtime& runtime) : reportlistener(runtime) {
        frxdatasession = own_session;
    }
};

}  // namespace virmo::printing
