#pragma once

#include <QTemporaryFile>

#include "platform/report/output.h"

namespace virmo::report {

/// Pages that wait in a temporary file, so that a long report does not fill the memory.
class Spool {
public:
    /// Throws `write_failed`.
    void add(const Page& page);
    std::size_t size() const { return starts_.size(); }
    /// Counts from 0. Throws `read_failed`.
    Page read(std::size_t index);

private:
    qint32 number_of(const std::shared_ptr<const Style>& style);

    QTemporaryFile file_;
    std::vector<qint64> starts_;
    std::vector<std::shared_ptr<const Style>> styles_;
};

}  // namespace virmo::report
