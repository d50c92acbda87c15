# Game-level benchmarks: the drag frame with level 1's rules, and level 1's
# busiest frames.
add_executable(game_bench ${CMAKE_CURRENT_LIST_DIR}/game_bench.cpp ${PROJECT_SOURCE_DIR}/tests/support/scene_fixture.cpp)
target_link_libraries(game_bench PRIVATE bw_sim bw_media benchmark::benchmark)
target_compile_definitions(game_bench PRIVATE
  BW_ASSETS_DIR="${BW_ASSETS_DIR}"
  BW_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
  BW_TEST_ASSETS="${BW_ASSETS_DIR}"
  BW_TEST_SCENES="${PROJECT_SOURCE_DIR}/tests/scenes"
  BW_SIM_BINARY="$<TARGET_FILE:bus-workshop-sim>")
bw_warnings(game_bench)

# The frame loop per display frame at 60 and 144 Hz: fixed steps against the
# old display-length frames, as ratios to a bare frame.
add_executable(frame_loop_bench ${CMAKE_CURRENT_LIST_DIR}/frame_loop_bench.cpp ${PROJECT_SOURCE_DIR}/tests/support/scene_fixture.cpp)
target_link_libraries(frame_loop_bench PRIVATE bw_sim bw_media benchmark::benchmark)
target_compile_definitions(frame_loop_bench PRIVATE
  BW_ASSETS_DIR="${BW_ASSETS_DIR}"
  BW_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
  BW_TEST_ASSETS="${BW_ASSETS_DIR}"
  BW_TEST_SCENES="${PROJECT_SOURCE_DIR}/tests/scenes"
  BW_SIM_BINARY="$<TARGET_FILE:bus-workshop-sim>")
bw_warnings(frame_loop_bench)
