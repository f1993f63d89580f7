/*
 * Gives tests a directory that disappears with its object, and reads and writes whole files byte
 * for byte. Failure to open or write a file is an exception, so a test does not go on with missing
 * data.
 */
#include "support/scratch.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/unique_name.h"

namespace virmo::test {

namespace fs = std::filesystem;

Scratch::Scratch(Place place) {
    constexpr const char* memory = "/dev/shm";
    std::error_code ignored;
    // Shared memory is taken only if it can be written to and has more than 1 GiB free; otherwise
    // the directory for temporary files serves.
    const bool in_memory = place == Place::memory && ::access(memory, W_OK) == 0 &&
                           fs::space(memory, ignored).available > (1U << 30);
    path_ = fs::canonical(in_memory ? memory : fs::temp_directory_path()) / ("virmo" + host::unique_name());
    fs::create_directory(path_);
}

Scratch::~Scratch() {
    std::error_code ignored;
    // The error goes into a variable because a destructor must not throw.
    fs::remove_all(path_, ignored);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    // The flush brings a failed write, such as on a full disk, to light before the stream is
    // tested.
    if (!(std::ofstream(path, std::ios::binary) << bytes << std::flush))
        throw std::runtime_error("cannot write " + path);
}

std::map<std::string, std::string> read_tree(const std::string& directory) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(directory)] = read_file(entry.path());
    }
    return files;
}

std::string source_file(const std::string& relative) {
    return VIRMO_SOURCE_DIR "/" + relative;
}

}  // namespace virmo::test
