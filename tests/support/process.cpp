/*
 * Forks children of the test process and runs programs in them. `run` ties the parts together: a
 * `Child` redirects its streams to scratch files and calls `become`, which replaces it with the
 * program, while the parent waits and then reads the files. `output_of` and `python` add a check
 * of the status.
 */
#include "support/process.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "support/scratch.h"

namespace virmo::test {

Child::Child(const std::function<void()>& work) {
    // Text still in the stdio buffers would be copied by the fork and could be printed twice.
    std::fflush(nullptr);
    id_ = ::fork();
    if (id_ < 0) throw std::runtime_error("cannot fork");
    if (id_ > 0) return;

    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The child must not return into the caller's code, so it leaves by `_exit`, which also skips
    // inherited exit handlers.
    try {
        work();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "child process: %s\n", error.what());
        std::fflush(stderr);
        ::_exit(1);
    }
    ::_exit(0);
}

int Child::wait() {
    if (status_ < 0) {
        int status = 0;
        ::waitpid(id_, &status, 0);
        // A child ended by SIGKILL, signal 9, gives 137. The stored status keeps a second call
        // from waiting for a process already reaped.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return status_;
}

void Child::kill() {
    // Once the child is reaped its id may belong to another process, so no signal is sent then.
    if (status_ < 0) ::kill(id_, SIGKILL);
    wait();
}

void become(const Command& command) {
    for (const auto& [name, value] : command.environment) {
        value.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> words;
    for (const std::string& word : command.words) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);

    // `execvp` returns only on failure, so a bad directory and a missing program both end at the
    // throw.
    if (command.directory.empty() || ::chdir(command.directory.c_str()) == 0)
        ::execvp(words[0], words.data());
    throw std::runtime_error("cannot start " + command.words[0]);
}

Outcome run(const Command& command) {
    const Scratch scratch;
    const int status = Child([&] {
                           if (std::freopen("/dev/null", "r", stdin) == nullptr ||
                               std::freopen((scratch / "out").c_str(), "w", stdout) == nullptr ||
                               std::freopen((scratch / "err").c_str(), "w", stderr) == nullptr) {
                               throw std::runtime_error("cannot redirect the output");
                           }
                           // If the program cannot start, the child says so on the redirected
                           // stderr: status 1, with the reason in `err`.
                           become(command);
                       }).wait();
    return {status, read_file(scratch / "out"), read_file(scratch / "err")};
}

void PrintTo(const Outcome& outcome, std::ostream* stream) {
    *stream << "status " << outcome.status << ", out \"" << outcome.out << "\", err \"" << outcome.err << '"';
}

std::string output_of(const std::vector<std::string>& words) {
    Outcome outcome = run({.words = words, .environment = {{"LC_ALL", "C.UTF-8"}}});
    if (outcome.status != 0) throw std::runtime_error(words[0] + " failed: " + outcome.out + outcome.err);
    return std::move(outcome.out);
}

std::string python(const std::string& script, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{"/usr/bin/python3", "-c", script};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return output_of(words);
}

}  // namespace virmo::test
