list(APPEND BW_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/demo_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_scripts.cpp
)
