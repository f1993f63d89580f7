/*
 * Starts a Python script as a server in a child process and learns its port from a file in a
 * scratch directory they share. The constructor returns once that file exists, or throws after 30
 * seconds.
 */
#include "support/servers/servers.h"

#include <filesystem>
#include <random>
#include <thread>

namespace virmo::test {

Server::Server(const std::string& script, const std::vector<std::string>& arguments)
    : process_([&] {
          // Made before the child starts, so `requests()` can read the file even if no client has
          // come yet.
          write_file(scratch_ / "requests", "");
          std::filesystem::create_directory(scratch_ / "root");
          Command command{.words = {"/usr/bin/python3", "-B", source_file("tests/support/servers/" + script)},
                          .directory = scratch_.path()};
          command.words.insert(command.words.end(), arguments.begin(), arguments.end());
          become(command);
      }) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!std::filesystem::exists(scratch_ / "port")) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error(script + " did not start");
        std::this_thread::sleep_for(5ms);
    }
    port_ = std::stoi(read_file(scratch_ / "port"));
}

std::string binary_content(std::size_t size) {
    // The size is the seed, so equal sizes give equal bytes.
    std::minstd_rand random(size);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() >> 8);
    return bytes;
}

}  // namespace virmo::test
