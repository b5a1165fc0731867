# The menu's drop-down menu end to end: its buttons by taps, the links they hand the
# desktop's opener (a stand-in on PATH records them), the about box's four values and the
# debug switch across two starts.
add_test(NAME e2e_menu_panel
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/menu/run.sh $<TARGET_FILE:targetsix> ${CMAKE_CURRENT_LIST_DIR}/menu
            ${CMAKE_BINARY_DIR}/e2e/menu-panel ${PROJECT_VERSION})
