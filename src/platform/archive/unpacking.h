#pragma once

#include <deque>
#include <exception>
#include <map>

#include "platform/host/files.h"

namespace virmo::archive {

/// The files that come out of one archive. They are written aside and take their places together.
class Unpacking : Pinned {
public:
    Unpacking(const host::Files& files, std::string_view directory) : files_(files), directory_(directory) {}

    /// Where the entry of that name is to be written. A name that leads out of the directory is an `Error`.
    host::Replacement& add(std::string_view entry_name);
    /// Gives the paths of the files.
    std::vector<std::string> commit();

private:
    /// Done with the content of the last entry added.
    void finish_last();

    const host::Files& files_;
    std::string directory_;
    std::vector<std::string> paths_;
    std::deque<host::Replacement> contents_;
    /// By the directories that the entries go to: the sync of each one's file system whole, made before its
    /// first file was written; null where each file is synced.
    std::map<std::string, std::unique_ptr<host::WholeSync>> whole_syncs_;
};

/// Carries what a callback throws past the C library that called it.
class CallbackFailure {
public:
    /// The step's result, or `failed` when it throws.
    template <typename Result, typename Step>
    Result guard(Result failed, Step&& step) noexcept {
        try {
            return step();
        } catch (...) {
            if (!first_) first_ = std::current_exception();
            return failed;
        }
    }

    void rethrow() const {
        if (first_) std::rethrow_exception(first_);
    }

private:
    std::exception_ptr first_;
};

}  // namespace virmo::archive
