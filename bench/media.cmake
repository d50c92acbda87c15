# Media benchmarks: our renderer against a bare SDL2 loop. Included from
# bench/CMakeLists.txt. Run by hand:
#   ./build/default/bench/render_bench                       (software only)
#   xvfb-run -a ./build/default/bench/render_bench           (adds the accelerated renderer)
#   bench/cold_start.sh build/default                         (startup to first frame)
add_executable(render_bench ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp ${PROJECT_SOURCE_DIR}/tests/support/scene_fixture.cpp)
target_link_libraries(render_bench PRIVATE bw_sim bw_media benchmark::benchmark PkgConfig::BW_SDL)
target_compile_definitions(render_bench PRIVATE
  BW_ASSETS_DIR="${BW_ASSETS_DIR}"
  BW_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
  BW_TEST_ASSETS="${BW_ASSETS_DIR}"
  BW_SIM_BINARY="$<TARGET_FILE:bus-workshop-sim>")
bw_warnings(render_bench)

# A large sprite in bands against the whole raster (see the file's head).
add_executable(svg_bands_bench ${CMAKE_CURRENT_SOURCE_DIR}/svg_bands_bench.cpp)
target_link_libraries(svg_bands_bench PRIVATE bw_media benchmark::benchmark PkgConfig::BW_SDL)
target_compile_definitions(svg_bands_bench PRIVATE BW_ASSETS_DIR="${BW_ASSETS_DIR}")
bw_warnings(svg_bands_bench)
