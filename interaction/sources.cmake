list(APPEND BW_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/attention_effects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drag1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drag_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drag_tools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interaction_scripts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level.cpp
)
