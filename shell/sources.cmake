list(APPEND BW_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bg_sound_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chosen_bumper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/end.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_loading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_scripts.cpp
)
