// report_compiler SOURCE DEFINITION: the build step that makes a definition file. Both paths are full.

#include <iostream>

#include "platform/report/definition_file.h"
#include "platform/report/source.h"

namespace {

using namespace virmo;

void compile(const std::string& source, const std::string& definition) {
    host::PosixFileSystem disk;
    // Without a drives directory C: is the root, whatever drives the person who builds has set up.
    host::Files files(disk, "/nonexistent", "/");
    const host::SystemClock clock;
    expr::Environment environment(clock);
    db::Session session(files, environment);

    const report::Definition parsed = report::parse_source(files.read(source));
    files.make_directory(host::path::directory(definition));
    report::write_definition(session, parsed, definition);
}

}  // namespace

int main(int count, char** arguments) {
    if (count != 3) {
        std::cerr << "Usage: report_compiler SOURCE DEFINITION\n";
        return 2;
    }
    try {
        compile(arguments[1], arguments[2]);
    } catch (const Error& error) {
        std::cerr << arguments[1] << ": " << error.what() << '\n';
        return 1;
    }
}
