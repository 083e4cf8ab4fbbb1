# The game's code as one static library per layer, lowest first. A layer links only the layers
# below it; the SDL, curl and desktop-notification implementations are libraries of their own
# that keep their third-party libraries to themselves, and only the programs link them.
# scripts/check-layers.py checks the same order on the includes; docs/architecture.md lists it.
#
# Each layer takes its sources from folder globs, so that a folder added inside a layer's tree
# joins that layer without an edit here; a .cpp under src/ that no layer takes stops the configure.

set(TAV_SRC ${CMAKE_SOURCE_DIR}/src)

# Build facts the programs print or fall back on.
add_library(tavrenne_build_info INTERFACE)
target_compile_definitions(tavrenne_build_info INTERFACE
  TAVRENNE_VERSION="${PROJECT_VERSION}"
  TAVRENNE_DEFAULT_ART_DIR="${TAVRENNE_ART_DIR}")

# tav_layer(<name> [FILES <glob>...] [TREES <folder>...] [EXCLUDE <regex>...])
# Makes the library tavrenne_<name> of the .cpp files matching FILES (globs under src/, this
# folder only) and every .cpp under the TREES folders, minus the EXCLUDE matches. A layer without
# sources (its code all in headers) becomes an INTERFACE library of the same name.
function(tav_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "" "FILES;TREES;EXCLUDE")
  set(files)
  foreach(g IN LISTS L_FILES)
    file(GLOB found CONFIGURE_DEPENDS ${TAV_SRC}/${g})
    list(APPEND files ${found})
  endforeach()
  foreach(t IN LISTS L_TREES)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${TAV_SRC}/${t}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  foreach(r IN LISTS L_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "${r}")
  endforeach()
  list(REMOVE_DUPLICATES files)
  if(files)
    add_library(tavrenne_${name} STATIC ${files})
    target_include_directories(tavrenne_${name} PUBLIC ${TAV_SRC})
  else()
    add_library(tavrenne_${name} INTERFACE)
    target_include_directories(tavrenne_${name} INTERFACE ${TAV_SRC})
  endif()
  set_property(GLOBAL APPEND PROPERTY TAV_LAYER_SOURCES ${files})
endfunction()

# tav_uses(<name> [PUBLIC <lib>...] [PRIVATE <lib>...]): links a layer made by tav_layer, whether
# it has sources or only headers (then PUBLIC becomes INTERFACE and PRIVATE is dropped).
function(tav_uses name)
  cmake_parse_arguments(PARSE_ARGV 1 U "" "" "PUBLIC;PRIVATE")
  get_target_property(type tavrenne_${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    if(U_PUBLIC)
      target_link_libraries(tavrenne_${name} INTERFACE ${U_PUBLIC})
    endif()
  else()
    if(U_PUBLIC)
      target_link_libraries(tavrenne_${name} PUBLIC ${U_PUBLIC})
    endif()
    if(U_PRIVATE)
      target_link_libraries(tavrenne_${name} PRIVATE ${U_PRIVATE})
    endif()
  endif()
endfunction()

# 1. Service interfaces, loops, timer queue, clocks and the headless implementations.
tav_layer(platform FILES platform/*.cpp TREES platform/headless)
tav_uses(platform PUBLIC nlohmann_json::nlohmann_json Threads::Threads PRIVATE fmt::fmt)

# Sources only the browser build takes: its platform layer, its program's own files (src/web/) and
# its own SvgImage and store worker (the browser draws the SVG drawings; there are no threads).
set(TAV_WEB_ONLY_SOURCES "/src/platform/web/|/src/webmain\\.cpp$|/src/web/|/src/display/SvgImageBrowser\\.cpp$|/src/app/SqliteWorkerInline\\.cpp$")

# The web build (TAVRENNE_WEB) takes only the portable layers: 1, 4, 5 and 6; the browser game
# (TAVRENNE_WEB_GAME) takes them all, with the browser's implementations.
if(NOT TAVRENNE_WEB)
# 2. The picture tree, the art library, the stage and its renderer.
tav_layer(display TREES display EXCLUDE "${TAV_WEB_ONLY_SOURCES}")
tav_uses(display PUBLIC tavrenne_platform nlohmann_json::nlohmann_json PRIVATE PkgConfig::RSVG PkgConfig::CAIRO)

# 3. The implementations over third-party libraries. Their headers may name the library's types
#    (SDL's headers): a program that includes them links the library itself.
tav_layer(sdl TREES platform/sdl)
tav_uses(sdl PUBLIC tavrenne_display tavrenne_platform
  PRIVATE SDL2::SDL2 SDL2_ttf::SDL2_ttf SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer
          CLI11::CLI11 tavrenne_build_info)
tav_layer(net TREES platform/net)
tav_uses(net PUBLIC tavrenne_platform PRIVATE CURL::libcurl)
tav_layer(desktop TREES platform/desktop)
tav_uses(desktop PUBLIC tavrenne_platform PRIVATE PkgConfig::GIO)
elseif(TAVRENNE_WEB_GAME)
# 2 and 3 in the browser: the drawings go through the browser's SVG renderer, the window front
# end, input, sound and text through SDL built for the web, and the web platform layer (storage,
# time request, screen, the page) beside it. Its JavaScript side is linked by the program.
tav_layer(display TREES display EXCLUDE "/src/display/SvgImage\\.cpp$")
tav_uses(display PUBLIC tavrenne_platform nlohmann_json::nlohmann_json)
tav_layer(sdl TREES platform/sdl EXCLUDE "/ProgramOptions\\.cpp$")
tav_uses(sdl PUBLIC tavrenne_display tavrenne_platform SDL2::SDL2-static
  PRIVATE SDL2_ttf::SDL2_ttf-static SDL2_image::SDL2_image-static SDL2_mixer::SDL2_mixer-static
          tavrenne_build_info)
tav_layer(web TREES platform/web)
tav_uses(web PUBLIC tavrenne_sdl tavrenne_platform)
endif()

# 4. The account, the record, the game records, Common, Log, the random sources.
tav_layer(state TREES state)
tav_uses(state PUBLIC tavrenne_platform nlohmann_json::nlohmann_json)

# 5. The pure slot engine (its page skeleton, slots/engine/page, is in the pages layer).
tav_layer(engine FILES slots/engine/*.cpp)
tav_uses(engine PUBLIC tavrenne_state)

# 6. The server clock.
tav_layer(clock TREES app/clock)
tav_uses(clock PUBLIC tavrenne_state tavrenne_platform)

if(TAVRENNE_WEB AND NOT TAVRENNE_WEB_GAME)
  return()
endif()

# 7. Control buttons, the page host, sound.
tav_layer(ui TREES ui)
tav_uses(ui PUBLIC tavrenne_display tavrenne_state tavrenne_clock)

# 8-11. The pages: the slot page skeleton, the titles, the list of titles, lobby and bonus rooms.
tav_layer(pages TREES slots/engine/page slots/titles slots/catalog lobby bonus)
tav_uses(pages PUBLIC tavrenne_ui tavrenne_engine tavrenne_clock tavrenne_display tavrenne_state
  PRIVATE fmt::fmt)

# 12. Start-up, the shell, the property store, the page factory.
if(TAVRENNE_WEB_GAME)
  tav_layer(app TREES app EXCLUDE "/src/app/clock/" "/src/app/SqliteWorker\\.cpp$")
else()
  tav_layer(app TREES app EXCLUDE "/src/app/clock/" "${TAV_WEB_ONLY_SOURCES}")
endif()
tav_uses(app PUBLIC tavrenne_pages tavrenne_ui tavrenne_clock tavrenne_state PRIVATE SQLite::SQLite3)
# PageFactory.cpp includes each page class whose header exists (__has_include): rebuild it when
# the set of page headers changes, which a compiler's dependency list alone would not notice.
if(EXISTS ${TAV_SRC}/app/PageFactory.cpp)
  file(GLOB PAGE_HEADERS CONFIGURE_DEPENDS ${TAV_SRC}/slots/titles/*/*Game.h ${TAV_SRC}/bonus/*Bonus.h)
  list(LENGTH PAGE_HEADERS PAGE_HEADER_COUNT)
  set_source_files_properties(${TAV_SRC}/app/PageFactory.cpp PROPERTIES
    OBJECT_DEPENDS "${PAGE_HEADERS}" COMPILE_DEFINITIONS "TAV_PAGE_HEADER_COUNT=${PAGE_HEADER_COUNT}")
endif()

if(TAVRENNE_WEB_GAME)
  return()
endif()

# Every .cpp under src/ but main.cpp (and the browser's own sources) belongs to exactly one layer.
file(GLOB_RECURSE TAV_ALL_SOURCES CONFIGURE_DEPENDS ${TAV_SRC}/*.cpp)
list(FILTER TAV_ALL_SOURCES EXCLUDE REGEX "/src/main\\.cpp$")
list(FILTER TAV_ALL_SOURCES EXCLUDE REGEX "${TAV_WEB_ONLY_SOURCES}")
get_property(TAV_TAKEN GLOBAL PROPERTY TAV_LAYER_SOURCES)
set(TAV_TAKEN_ONCE ${TAV_TAKEN})
list(REMOVE_DUPLICATES TAV_TAKEN_ONCE)
list(LENGTH TAV_TAKEN taken_count)
list(LENGTH TAV_TAKEN_ONCE taken_once_count)
if(NOT taken_count EQUAL taken_once_count)
  message(FATAL_ERROR "A source file is in two layers: ${TAV_TAKEN}")
endif()
set(TAV_LEFT ${TAV_ALL_SOURCES})
if(TAV_TAKEN_ONCE)
  list(REMOVE_ITEM TAV_LEFT ${TAV_TAKEN_ONCE})
endif()
if(TAV_LEFT)
  message(FATAL_ERROR "No layer takes these sources (cmake/Layers.cmake): ${TAV_LEFT}")
endif()

# The whole game with every implementation, for the tools, tests and benchmarks (which may include
# anything), with the third-party headers that the implementations' headers and the tools use.
add_library(tavrenne_core INTERFACE)
target_link_libraries(tavrenne_core INTERFACE
  tavrenne_app tavrenne_sdl tavrenne_net tavrenne_desktop tavrenne_build_info
  SDL2::SDL2 SQLite::SQLite3 fmt::fmt nlohmann_json::nlohmann_json Threads::Threads)
