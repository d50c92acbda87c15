list(APPEND BW_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ad_scripts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/admob_native.cpp
  ${CMAKE_CURRENT_LIST_DIR}/google_admob_controller.cpp
)
