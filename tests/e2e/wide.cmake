# Every screen and dialog in windows of every shape, one run per size and language: the
# portrait layout, or from about 4:3 wider the landscape one, with no label below 12 px
# (expect-text-height) and no control under another (expect-controls-clear). The landscape
# sizes from 960x540, the smallest that promises it, up to 2560x1440 run in all ten
# languages (a stored choice, IDIOMA, put before the script), since translations are what
# makes labels shrink to fit; the portrait phone size in four. Screenshots land in
# build/e2e/wide-<script>-<size>-<language>/.
file(GLOB WIDE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/wide/*.script)
set(WIDE_RUNS)
foreach(lang en es fr pt it de hu ca ru nl)
    foreach(size 960x540 1280x720 1920x1080 2560x1440)
        list(APPEND WIDE_RUNS ${size}:${lang})
    endforeach()
endforeach()
foreach(lang en de hu ru)
    list(APPEND WIDE_RUNS 540x960:${lang})
endforeach()
# The notification dialog's labels fit its card by their own rules at every size, so its
# script also runs in every language at the two portrait sizes.
set(NOTIFICATION_RUNS ${WIDE_RUNS})
foreach(lang es fr pt it ca nl)
    list(APPEND NOTIFICATION_RUNS 540x960:${lang})
endforeach()
foreach(lang en es fr pt it de hu ca ru nl)
    list(APPEND NOTIFICATION_RUNS 360x640:${lang})
endforeach()
foreach(script ${WIDE_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    set(runs ${WIDE_RUNS})
    if(name STREQUAL "notification_dialogs")
        set(runs ${NOTIFICATION_RUNS})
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
