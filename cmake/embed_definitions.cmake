# A script: writes OUTPUT, a C++ source that holds the text of every file that the file LIST names.
file(READ ${LIST} paths)
string(STRIP "${paths}" paths)

set(entries "")
foreach(path IN LISTS paths)
    cmake_path(GET path FILENAME name)
    file(READ ${path} text)
    string(APPEND entries "    {\"${name}\", R\"definition(${text})definition\"},\n")
endforeach()

file(WRITE ${OUTPUT} "// Made by the build from src/suite/tables.
#include \"suite/sources.h\"

static constexpr virmo::suite::Source sources[] = {
${entries}};

virmo::suite::Sources virmo::suite::built_in_sources() {
    return sources;
}
")
