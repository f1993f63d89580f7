#pragma once

#include <map>
#include <string>

#include "platform/base/guards.h"

namespace virmo::test {

/// A new directory that goes with the object. All paths here are the machine's own.
class Scratch : Pinned {
public:
    /// Tests stay in memory, where a sync costs nothing; benchmarks want the disk.
    enum class Place { memory, disk };

    explicit Scratch(Place place = Place::memory);
    ~Scratch();

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + '/' + relative; }

private:
    std::string path_;
};

std::string read_file(const std::string& path);
/// Makes the directories on the way.
void write_file(const std::string& path, const std::string& bytes);
/// Every file under a directory, by its relative path, with its bytes.
std::map<std::string, std::string> read_tree(const std::string& directory);

/// A file of the project, given from its top: a script that a test runs, for instance.
std::string source_file(const std::string& relative);

}  // namespace virmo::test
