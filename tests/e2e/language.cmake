# The language choice from the menu, by taps, for a first start on a device of each of the
# ten languages, then a restart on the same data folder. The scripts are written from the
# translation table when the test runs (language/make-scripts.sh), so they check the texts
# the table holds.
set(LANGUAGE_E2E ${CMAKE_CURRENT_LIST_DIR}/language)
foreach(code en es fr pt it de hu ca ru nl)
    set(out ${CMAKE_BINARY_DIR}/e2e/language-${code})
    set(game "SDL_VIDEODRIVER=dummy '$<TARGET_FILE:targetsix>' --backend offscreen --lang ${code} --data-dir '${out}/data'")
    add_test(NAME e2e_language_${code}
        COMMAND sh -c "rm -rf '${out}' && mkdir -p '${out}/data' && cd '${out}' && \
sh '${LANGUAGE_E2E}/make-scripts.sh' '${PROJECT_SOURCE_DIR}/resources/string.txt' '${LANGUAGE_E2E}/menu.checks' ${code} '${out}' && \
${game} --script '${out}/first-start.script' && ${game} --script '${out}/restart.script'")
endforeach()
