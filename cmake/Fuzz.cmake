# Fuzz targets: one libFuzzer entry point (LLVMFuzzerTestOneInput) for each reader of
# outside data, in tests/fuzz, with a seed corpus in tests/fuzz/corpus/<name>.
#
# The normal build links each target with a replay main of our own, and ctest replays the
# committed corpus (fuzz_replay_<name>). A clang build with TARGETSIX_FUZZ=ON instead
# instruments every library of the tree for libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, links the targets with libFuzzer's main, and ctest runs each
# for a fixed number of inputs (fuzz_run_<name>); `make fuzz` runs them for longer.
option(TARGETSIX_FUZZ "Build the fuzz targets with libFuzzer and sanitizers (clang only)" OFF)
if(TARGETSIX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TARGETSIX_FUZZ needs clang++ (configure with CXX=clang++), not ${CMAKE_CXX_COMPILER_ID}")
    endif()
    if(TARGETSIX_SANITIZE)
        message(FATAL_ERROR "TARGETSIX_FUZZ brings its own sanitizers; leave TARGETSIX_SANITIZE empty")
    endif()
    # Undefined behaviour stops the run like a memory error, so libFuzzer keeps the input.
    # clang 14 cannot emit the function-type check's prologue next to coverage counters in
    # coroutine code ("Cannot represent a difference across sections"), so that one check,
    # on calls through mistyped function pointers, is left out.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize=function)
endif()

# targetsix_fuzz(NAME SOURCES ... LIBS ... [RUNS n]): the executable fuzz_NAME in bin/fuzz
# and its ctest entry, labelled fuzz. RUNS (default 20000) is the fuzz build's short run.
# A short run writes the inputs it finds into fuzz/NAME/corpus and any finding into
# fuzz/NAME/ of the build folder; the committed seeds are only read.
function(targetsix_fuzz name)
    cmake_parse_arguments(F "" "RUNS" "SOURCES;LIBS" ${ARGN})
    if(NOT F_RUNS)
        set(F_RUNS 20000)
    endif()
    set(target fuzz_${name})
    set(seeds ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
    add_executable(${target} ${F_SOURCES})
    # `make fuzz` builds only these and what they link, so code the targets do not use
    # cannot stop a fuzz run.
    if(NOT TARGET fuzz_targets)
        add_custom_target(fuzz_targets)
    endif()
    add_dependencies(fuzz_targets ${target})
    target_link_libraries(${target} PRIVATE ${F_LIBS})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/fuzz)
    if(TARGETSIX_FUZZ)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
        set(work ${CMAKE_BINARY_DIR}/fuzz/${name})
        file(MAKE_DIRECTORY ${work}/corpus)
        add_test(NAME fuzz_run_${name}
            COMMAND ${target} -runs=${F_RUNS} -timeout=60 -print_final_stats=1 -artifact_prefix=${work}/
                    ${work}/corpus ${seeds}
            WORKING_DIRECTORY ${work})
        set_tests_properties(fuzz_run_${name} PROPERTIES LABELS fuzz TIMEOUT 900)
    else()
        target_link_libraries(${target} PRIVATE fuzz_replay_main)
        add_test(NAME fuzz_replay_${name} COMMAND ${target} ${seeds})
        set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS fuzz TIMEOUT 300)
    endif()
endfunction()
