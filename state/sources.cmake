list(APPEND BW_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/game_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_context.cpp
)
