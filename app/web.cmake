# The game for the browser (scripts/build-web): bus-workshop.js, .wasm and
# .data, the last holding the assets and the font in the page's file system.
# Sounds ship as their recipes and are rendered by the game as it starts.
get_filename_component(bw_font_name "${BW_FONT_FILE}" NAME)

target_compile_definitions(bus-workshop PRIVATE
  BW_ASSETS_DIR="/assets"
  BW_BUILT_ASSETS_DIR="/assets"
  BW_VERSION="${PROJECT_VERSION}")
target_link_options(bus-workshop PRIVATE
  "SHELL:--preload-file ${BW_ASSETS_DIR}@/assets"
  "SHELL:--preload-file ${BW_FONT_FILE}@/fonts/${bw_font_name}"
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  # SDL's audio calls emscripten's helper that resumes audio on the first
  # tap, which must be linked in by name (the names start with a $, so they
  # are kept in a file, away from the shell).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/web_library_funcs.json"
  -sEXIT_RUNTIME=0
  # The page asks the game where an object is (busWorkshopWhere, tests) and
  # tests load a scene directly (busWorkshopLoad).
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_busWorkshopWhere\",\"_busWorkshopLoad\"]"
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\"]")
# Each asset is a dependency, so an edited scene or sprite rebuilds the data file.
file(GLOB_RECURSE bw_web_assets CONFIGURE_DEPENDS "${BW_ASSETS_DIR}/*")
set_property(TARGET bus-workshop APPEND PROPERTY LINK_DEPENDS ${bw_web_assets} ${BW_FONT_FILE})
