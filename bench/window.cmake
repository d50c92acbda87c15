# The game window's cost per state, in the real window under Xvfb (see
# window_bench.cpp and window_cpu.sh). It runs the game program's own loop,
# so it is built from the game's sources.
add_executable(window_bench ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp ${PROJECT_SOURCE_DIR}/app/game.cpp
  ${PROJECT_SOURCE_DIR}/app/game_ads.cpp ${PROJECT_SOURCE_DIR}/app/run_ads.cpp ${PROJECT_SOURCE_DIR}/app/recipe_sounds.cpp)
# Whatever the game program links, this links too.
target_link_libraries(window_bench PRIVATE $<TARGET_PROPERTY:bus-workshop,LINK_LIBRARIES> PkgConfig::BW_SDL)
target_compile_definitions(window_bench PRIVATE
  BW_ASSETS_DIR="${BW_ASSETS_DIR}"
  BW_BUILT_ASSETS_DIR="${BW_BUILT_ASSETS_DIR}"
  BW_VERSION="${PROJECT_VERSION}")
add_dependencies(window_bench bw_sounds)
bw_warnings(window_bench)
