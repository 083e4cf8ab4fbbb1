# The game in the browser: src/webmain.cpp on every layer, linked into build-web/site/ as
# tavrenne.js, tavrenne.wasm and tavrenne.data (the art library and the fonts, preloaded into
# the in-memory file system at /assets), with web/index.html beside them: a folder that can be
# served as it is.
#
#   TAVRENNE_WEB_ART_DIR   the art folder to preload (default: art/; scripts/build-web.sh hands
#                          in the copy with the fonts embedded in the drawings when it has one)
#   TAVRENNE_WEB_FONT_DIR  where the DejaVu faces of the text fields are (fonts-dejavu-core)
#   TAVRENNE_WEB_PROFILING the wasm keeps its functions' names, for the browser's CPU profiles
#                          (tests/web/spins.mjs); a larger file, for measuring only

set(TAVRENNE_WEB_ART_DIR "${CMAKE_SOURCE_DIR}/art" CACHE PATH "The art folder preloaded into the web build")
set(TAVRENNE_WEB_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "The DejaVu fonts of the text fields")
option(TAVRENNE_WEB_PROFILING "Keep the wasm's function names for CPU profiles" OFF)
set(TAV_SITE_DIR ${CMAKE_BINARY_DIR}/site)

# src/web/WebTestHooks.cpp: the read-only views of the running game that the browser tests read
# (tests/web/).
add_executable(tavrenne ${TAV_SRC}/webmain.cpp ${TAV_SRC}/web/WebTestHooks.cpp)
target_link_libraries(tavrenne PRIVATE tavrenne_app tavrenne_web tavrenne_sdl tavrenne_build_info
  SDL2::SDL2-static)
set_target_properties(tavrenne PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TAV_SITE_DIR})

# The faces the text fields use (SdlRenderBackend's list), under /assets/fonts.
set(TAV_WEB_FONTS DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansCondensed.ttf DejaVuSansCondensed-Bold.ttf
  DejaVuSansMono.ttf DejaVuSansMono-Bold.ttf DejaVuSerif.ttf DejaVuSerif-Bold.ttf)
set(TAV_WEB_PRELOAD "--preload-file ${TAVRENNE_WEB_ART_DIR}@/assets" "--exclude-file *.py")
foreach(font IN LISTS TAV_WEB_FONTS)
  # The art's copy for the web carries the face already, subset to what the game prints
  # (scripts/web-art.py).
  if(EXISTS ${TAVRENNE_WEB_ART_DIR}/fonts/${font})
    continue()
  endif()
  if(NOT EXISTS ${TAVRENNE_WEB_FONT_DIR}/${font})
    message(FATAL_ERROR "${TAVRENNE_WEB_FONT_DIR}/${font} is missing: scripts/setup-web.sh installs fonts-dejavu-core")
  endif()
  list(APPEND TAV_WEB_PRELOAD "--preload-file ${TAVRENNE_WEB_FONT_DIR}/${font}@/assets/fonts/${font}")
endforeach()

# Settings whose quoting a shell would eat go through a response file. autoResumeAudioContext and
# dynCall: SDL2's audio needs them and emscripten 3.1.6 leaves them out by itself.
set(TAV_WEB_RSP ${CMAKE_BINARY_DIR}/tavrenne-link.rsp)
string(JOIN "\n" TAV_WEB_RSP_TEXT
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]"
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_tav_longest_step\",\"_tavrenne_notifications_wake\",\"_tavrenne_notification_opened\"]"
  ${TAV_WEB_PRELOAD})
file(WRITE ${TAV_WEB_RSP} "${TAV_WEB_RSP_TEXT}\n")

set(TAV_WEB_JS_LIBRARY ${TAV_SRC}/platform/web/library.js)
# One game per browser: asked for as the script starts, before the game is fetched.
# GL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0: SDL's renderer uses no WebGL extension, and enabling
# every one the browser offers took the start 0.1-0.2 s with the CPU 4x slower.
# FETCH_SUPPORT_INDEXEDDB=0: the time request keeps nothing, so emscripten_fetch opens no database
# of its own; the game's storage is the only one a page opens, and a second page opens none.
set(TAV_WEB_PRE_JS ${TAV_SRC}/platform/web/tablock.js)
target_link_options(tavrenne PRIVATE
  "@${TAV_WEB_RSP}"
  --js-library ${TAV_WEB_JS_LIBRARY}
  --pre-js ${TAV_WEB_PRE_JS}
  -sENVIRONMENT=web -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=0 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0)
if(TAVRENNE_WEB_PROFILING)
  target_link_options(tavrenne PRIVATE --profiling-funcs)
endif()
file(GLOB_RECURSE TAV_WEB_ART_FILES CONFIGURE_DEPENDS ${TAVRENNE_WEB_ART_DIR}/*)
set_target_properties(tavrenne PROPERTIES LINK_DEPENDS "${TAV_WEB_JS_LIBRARY};${TAV_WEB_PRE_JS};${TAV_WEB_RSP};${TAV_WEB_ART_FILES}")

# The page and what the site needs beside the program: the splash's picture, which the page
# shows until the game's first frame (web/index.html).
set(TAV_WEB_SPLASH ${TAVRENNE_WEB_ART_DIR}/preloader/preloader_bg.svg)
add_custom_command(OUTPUT ${TAV_SITE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAV_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${TAV_SITE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${TAV_WEB_SPLASH} ${TAV_SITE_DIR}/splash.svg
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html ${TAV_WEB_SPLASH})
add_custom_target(tavrenne_site ALL DEPENDS ${TAV_SITE_DIR}/index.html)
add_dependencies(tavrenne tavrenne_site)
