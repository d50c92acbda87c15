list(APPEND BW_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/level1/scene_01.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level2/scene_02.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level3/scene_03.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_scripts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_steps.cpp
)
