#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/guards.h"

namespace virmo::test {

/// A copy of this process that does one piece of work, as another workstation would. It is killed with the
/// object.
class Child : Pinned {
public:
    /// The exit status is 0 when the work returns and 1 when it throws. Test assertions do not count inside
    /// it.
    explicit Child(const std::function<void()>& work);
    ~Child() { kill(); }

    /// The exit status, or 128 plus the number of the signal that ended it.
    int wait();
    void kill();

private:
    int id_;
    int status_ = -1;
};

struct Command {
    std::vector<std::string> words;
    std::string directory;
    /// Set for the program; an empty value removes the variable.
    std::map<std::string, std::string> environment;
};

/// Turns this process into the command: the work of a `Child` that runs a server.
[[noreturn]] void become(const Command& command);

struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

/// How a test shows an outcome that it did not expect.
void PrintTo(const Outcome& outcome, std::ostream* stream);

/// Runs a program to its end.
Outcome run(const Command& command);

/// What a program prints. Throws, with its complaints, when it fails or is not installed.
std::string output_of(const std::vector<std::string>& words);
/// What a script prints under Debian's Python, which has the independent readers.
std::string python(const std::string& script, const std::vector<std::string>& arguments = {});

}  // namespace virmo::test
