# The kinds of target that the project has. Each takes the .cpp files of the folder that declares it.

# virmo_library(<name> [USES <our libraries>] [LINKS <outside libraries>] [PUBLIC_LINKS <those in our headers>])
function(virmo_library name)
    cmake_parse_arguments(ARG "" "" "USES;LINKS;PUBLIC_LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS *.cpp)
    list(TRANSFORM ARG_USES PREPEND virmo::)

    add_library(virmo_${name} STATIC ${sources})
    add_library(virmo::${name} ALIAS virmo_${name})
    target_include_directories(virmo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    # The alias exists only once its folder was read, so a folder cannot use one that stands below it.
    foreach(used IN LISTS ARG_USES)
        if(NOT TARGET ${used})
            message(FATAL_ERROR "${name} may not use ${used}: see the order of folders in src/CMakeLists.txt")
        endif()
    endforeach()
    target_link_libraries(virmo_${name} PUBLIC ${ARG_USES} ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_LINKS})
endfunction()

# virmo_tests(<name> [LABEL <CTest label, by default the name>] USES <our libraries> [LINKS <outside libraries>])
function(virmo_tests name)
    cmake_parse_arguments(ARG "" "LABEL" "USES;LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS *.cpp)
    list(TRANSFORM ARG_USES PREPEND virmo::)
    if(NOT ARG_LABEL)
        set(ARG_LABEL ${name})
    endif()

    add_executable(${name}_tests EXCLUDE_FROM_ALL ${sources})
    target_link_libraries(${name}_tests PRIVATE ${ARG_USES} ${ARG_LINKS} virmo::support GTest::gmock_main)
    set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    add_dependencies(tests ${name}_tests)
    gtest_discover_tests(${name}_tests TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         NO_PRETTY_VALUES PROPERTIES LABELS ${ARG_LABEL})
endfunction()

# Adds every sub-folder that has a CMakeLists.txt.
function(virmo_subfolders)
    file(GLOB lists CONFIGURE_DEPENDS */CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()
