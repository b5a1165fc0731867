# Every layer folder is one static library. Its headers are included with the folder
# name as prefix ("core/Logs.h"), and that prefix resolves only for targets that link the
# layer: each layer publishes an include root of its own holding a single link back to
# its folder. A layer that includes from a layer it does not link (an upward include)
# fails to build.
function(targetsix_layer target)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(root ${CMAKE_BINARY_DIR}/layers/${folder})
    file(MAKE_DIRECTORY ${root})
    if(NOT EXISTS ${root}/${folder})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    endif()
    add_library(${target} STATIC ${ARGN})
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# Keeps the sources of the platform being built in the list VAR: the browser build drops
# the desktop-only files named after DESKTOP (relative to the folder), the desktop build
# drops everything under a web/ subfolder.
function(targetsix_platform_sources var)
    cmake_parse_arguments(P "" "" "DESKTOP" ${ARGN})
    set(kept)
    foreach(file ${${var}})
        file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${file})
        if(EMSCRIPTEN)
            if(rel IN_LIST P_DESKTOP)
                continue()
            endif()
        elseif(rel MATCHES "(^|/)web/")
            continue()
        endif()
        list(APPEND kept ${file})
    endforeach()
    set(${var} ${kept} PARENT_SCOPE)
endfunction()

# A GoogleTest executable registered with ctest; tests land in build/bin/tests. LABELS
# (default unit) lets a developer run a part: ctest -L unit, -L threads, -L slow, -L http.
function(targetsix_test target)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    add_executable(${target} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/tests)
    # A test that hangs fails after five minutes instead of holding the whole run.
    list(GET T_LABELS 0 first)
    gtest_discover_tests(${target} NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES TIMEOUT 300 LABELS ${first})
    # The discovery splits a list given as a property, so a second label onwards is set by a
    # script that ctest reads after the discovered tests, on the names the discovery lists.
    list(LENGTH T_LABELS count)
    if(count GREATER 1)
        set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
        file(WRITE ${script} "if(${target}_TESTS)\n"
            "    set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\n"
            "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
    endif()
    # ctest runs one test a process; scripts/gtest-whole.sh runs each binary whole, from this list.
    set_property(GLOBAL APPEND PROPERTY TARGETSIX_GTEST_BINARIES "$<TARGET_FILE:${target}>")
endfunction()

# Labels the tests this folder registered with add_test, by name: window runs under Xvfb,
# e2e runs of the game binary, the slow level-list checks; the rest are unit tests. Called
# at the end of a folder's CMakeLists (GoogleTest executables label theirs above).
function(targetsix_label_tests)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test ${tests})
        get_test_property(${test} LABELS labels)
        if(labels)
            continue()
        endif()
        if(test MATCHES "_window|screenshots_match")
            set(labels window)
        elseif(test MATCHES "^e2e_|_script")
            set(labels e2e)
        elseif(test MATCHES "^Levels\\.")
            set(labels slow)
        else()
            set(labels unit)
        endif()
        set_tests_properties(${test} PROPERTIES LABELS "${labels}")
    endforeach()
endfunction()
