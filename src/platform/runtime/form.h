#pragma once

#include "platform/base/object.h"
#include "platform/runtime/progress.h"

namespace virmo::runtime {

class Runtime;

/// A form as the engines know it, without its window. What a service reads of "the active form", which may be
/// any form of the suite, are the properties that the form exposes by name.
class Form : public Object {
public:
    Form(Runtime& runtime, std::string name) : runtime_(runtime), name_(std::move(name)) {}
    ~Form() override { deactivate(); }

    Runtime& runtime() const { return runtime_; }
    const std::string& name() const { return name_; }

    /// Makes it the active form. When it is deactivated or ends, the one that was active before is so again.
    void activate();
    void deactivate();

    /// Asks the form to close, which it may refuse.
    virtual void request_close() { deactivate(); }
    /// Shows the current data anew.
    virtual void refresh() {}

    /// Set by a form that shows progress.
    Progress* progress = nullptr;

private:
    Runtime& runtime_;
    std::string name_;
};

}  // namespace virmo::runtime
