# Game-level benchmarks: the drag frame with level 1's rules, and level 1's
# busiest frames (game_bench); the frame loop per display frame at 60 and
# 144 Hz, fixed steps against the old display-length frames, as ratios to a
# bare frame (frame_loop_bench).
foreach(bench game_bench frame_loop_bench)
  add_executable(${bench} ${CMAKE_CURRENT_LIST_DIR}/${bench}.cpp ${PROJECT_SOURCE_DIR}/tests/support/scene_fixture.cpp)
  target_link_libraries(${bench} PRIVATE bw_sim bw_media benchmark::benchmark)
  target_compile_definitions(${bench} PRIVATE
    BW_ASSETS_DIR="${BW_ASSETS_DIR}"
    BW_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    BW_TEST_ASSETS="${BW_ASSETS_DIR}"
    BW_TEST_SCENES="${PROJECT_SOURCE_DIR}/tests/scenes"
    BW_SIM_BINARY="$<TARGET_FILE:bus-workshop-sim>")
  bw_warnings(${bench})
endforeach()
