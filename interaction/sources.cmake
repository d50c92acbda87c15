list(APPEND BW_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/attention_effects.cpp
)
