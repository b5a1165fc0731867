# Every screen in windows of every shape: the portrait layout, or from about 4:3 wider the
# landscape one where a screen has it, and no label below 12 px from 1280x720 up (expect-text-height). 1280x720, the smallest
# size that promises it, runs in all ten languages (a stored choice, IDIOMA, put before
# the script), since translations are what makes labels shrink to fit; the other sizes in
# English. Screenshots land in build/e2e/wide-<script>-<size>-<language>/.
file(GLOB WIDE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/wide/*.script)
set(WIDE_RUNS 540x960:en 1920x1080:en 2560x1440:en)
foreach(lang en es fr pt it de hu ca ru nl)
    list(APPEND WIDE_RUNS 1280x720:${lang})
endforeach()
# The screens with a landscape layout of their own (the menu and its dialogs, the level,
# game and results screens) promise 12 px from 960x540 up, in every language.
set(LANDSCAPE_SCRIPTS every_screen menu_dialogs)
set(LANDSCAPE_RUNS)
foreach(lang en es fr pt it de hu ca ru nl)
    list(APPEND LANDSCAPE_RUNS 960x540:${lang})
endforeach()
foreach(script ${WIDE_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    set(runs ${WIDE_RUNS})
    if(name IN_LIST LANDSCAPE_SCRIPTS)
        list(APPEND runs ${LANDSCAPE_RUNS})
    endif()
    foreach(run ${runs})
        string(REPLACE ":" ";" parts ${run})
        list(GET parts 0 size)
        list(GET parts 1 lang)
        set(out ${CMAKE_BINARY_DIR}/e2e/wide-${name}-${size}-${lang})
        add_test(NAME e2e_wide_${name}_${size}_${lang}
            COMMAND sh -c "rm -rf '${out}' && mkdir -p '${out}/data' && cd '${out}' && { echo 'pref-string IDIOMA ${lang}'; cat '${script}'; } > run.script && SDL_VIDEODRIVER=dummy exec '$<TARGET_FILE:targetsix>' --backend offscreen --seed 2 --lang en --size ${size} --data-dir '${out}/data' --script run.script")
    endforeach()
endforeach()
