# Runs `targetsix-solve --bench` and compares its offers and signature with the figures the
# README documents, so a change that alters what the search does fails here until the
# README says so. Usage: cmake -DSOLVE=... -DREADME=... -P BenchSignature.cmake
execute_process(COMMAND ${SOLVE} --bench OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "targetsix-solve --bench failed (${rc}):\n${out}")
endif()
file(READ ${README} readme)
string(REGEX MATCH "`offers ([0-9]+)`" _ "${readme}")
set(documentedOffers "${CMAKE_MATCH_1}")
string(REGEX MATCH "`signature ([0-9a-f]+)`" _ "${readme}")
set(documentedSignature "${CMAKE_MATCH_1}")
if(documentedOffers STREQUAL "" OR documentedSignature STREQUAL "")
    message(FATAL_ERROR "the README no longer documents `offers N` and `signature HEX`")
endif()
string(REGEX MATCH "offers +([0-9]+)" _ "${out}")
set(offers "${CMAKE_MATCH_1}")
string(REGEX MATCH "signature +([0-9a-f]+)" _ "${out}")
set(signature "${CMAKE_MATCH_1}")
if(NOT offers STREQUAL documentedOffers OR NOT signature STREQUAL documentedSignature)
    message(FATAL_ERROR "the search changed: offers ${offers}, signature ${signature}; the README documents "
                        "offers ${documentedOffers}, signature ${documentedSignature}. A pure speed-up must "
                        "keep them; a change of behaviour updates the README.")
endif()
message(STATUS "offers ${offers}, signature ${signature}: as documented")
