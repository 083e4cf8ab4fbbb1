# The web build: the portable layers (platform with its headless implementations, state, the pure
# slot engine, the server clock) and the unit tests of the pure logic as one test program, which
# ctest runs under node when built with emcmake (CMAKE_CROSSCOMPILING_EMULATOR). Configured with
# TAVRENNE_WEB on a host compiler, the same set builds and runs natively.
#
# The third-party code comes from Debian's packages (scripts/setup-web.sh installs them): the
# headers of nlohmann-json and fmt (used header-only) are copied into the build tree, since the
# host's /usr/include must not come before emscripten's own system headers, and GoogleTest is
# built from its source package.

if(EMSCRIPTEN)
  # -O2 rather than -O3 for the browser: about as fast, and a smaller download.
  string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
  # The code throws and catches (bad input, the tests' EXPECT_THROW): emscripten leaves C++
  # exceptions off unless asked, for the compile and the link alike.
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
  # emcc's JavaScript tools need acorn, which Debian installs where node does not look by itself.
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

set(TAV_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
foreach(dir nlohmann fmt)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: scripts/setup-web.sh installs it")
  endif()
  file(COPY /usr/include/${dir} DESTINATION ${TAV_WEB_INCLUDE})
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${TAV_WEB_INCLUDE})
add_library(fmt::fmt INTERFACE IMPORTED)
set_target_properties(fmt::fmt PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${TAV_WEB_INCLUDE} INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
find_package(Threads REQUIRED)

# The whole game for the browser, when the web libraries are there (scripts/build-web-deps.sh
# builds them from Debian's source packages; scripts/build-web.sh passes their prefix).
set(TAVRENNE_WEB_PREFIX "" CACHE PATH "Prefix of the web libraries (SDL2, SDL2_ttf, SDL2_image, SDL2_mixer, freetype, SQLite)")
set(TAVRENNE_WEB_GAME OFF)
if(EMSCRIPTEN AND TAVRENNE_WEB_PREFIX)
  set(TAVRENNE_WEB_GAME ON)
  list(APPEND CMAKE_PREFIX_PATH ${TAVRENNE_WEB_PREFIX})
  list(APPEND CMAKE_FIND_ROOT_PATH ${TAVRENNE_WEB_PREFIX})
  # SDL2_image's package asks for PNG even with its built-in (stb) codecs.
  add_library(PNG::PNG INTERFACE IMPORTED)
  # Only from the prefix: emscripten's own sysroot has an SDL2 package that asks for its port.
  # A new prefix (the libraries' recipe changed) is looked in afresh: whatever the cache found in
  # the one before (package folders, FreeType's library and headers) is forgotten.
  if(TAV_WEB_PREFIX_FOUND AND NOT TAVRENNE_WEB_PREFIX STREQUAL TAV_WEB_PREFIX_FOUND)
    get_cmake_property(cached CACHE_VARIABLES)
    foreach(var IN LISTS cached)
      string(FIND "${${var}}" "${TAV_WEB_PREFIX_FOUND}" at)
      if(at GREATER_EQUAL 0 AND NOT var STREQUAL "TAV_WEB_PREFIX_FOUND")
        unset(${var} CACHE)
      endif()
    endforeach()
  endif()
  set(TAV_WEB_PREFIX_FOUND "${TAVRENNE_WEB_PREFIX}" CACHE INTERNAL "The prefix the web libraries were found in")
  foreach(pkg SDL2 SDL2_ttf SDL2_image SDL2_mixer)
    find_package(${pkg} CONFIG REQUIRED PATHS ${TAVRENNE_WEB_PREFIX} NO_DEFAULT_PATH)
  endforeach()
  add_library(SQLite::SQLite3 STATIC IMPORTED)
  set_target_properties(SQLite::SQLite3 PROPERTIES
    IMPORTED_LOCATION ${TAVRENNE_WEB_PREFIX}/lib/libsqlite3.a
    INTERFACE_INCLUDE_DIRECTORIES ${TAVRENNE_WEB_PREFIX}/include)
endif()

set(TAVRENNE_ART_DIR "${CMAKE_SOURCE_DIR}/art")
include(cmake/Layers.cmake)
if(EMSCRIPTEN)
  # For a smaller download the layers above the picture tree (the store and the record, the
  # engine's draws, the server clock, the pages, panels and sounds, the titles' rules, the web
  # services) are built for size; the picture tree and its drawing, the loop and SDL's front end
  # stay at -O2, and so does the sound synthesis, which runs in steps on the loop.
  foreach(layer app state engine clock ui pages web)
    if(TARGET tavrenne_${layer})
      get_target_property(type tavrenne_${layer} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        target_compile_options(tavrenne_${layer} PRIVATE -Os)
      endif()
    endif()
  endforeach()
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/ui/SoundSynth.cpp PROPERTIES COMPILE_OPTIONS -O2)
endif()
if(TAVRENNE_WEB_GAME)
  include(cmake/WebGame.cmake)
endif()

# The pure code that lives beside the pages: the titles' tables and the list of titles. It
# includes only the engine and the state.
file(GLOB TAV_WEB_LOGIC_SOURCES CONFIGURE_DEPENDS
  ${TAV_SRC}/slots/titles/*/*Slot.cpp
  ${TAV_SRC}/slots/catalog/TitleRegistry.cpp)
add_library(tavrenne_web_logic STATIC ${TAV_WEB_LOGIC_SOURCES})
target_link_libraries(tavrenne_web_logic PUBLIC tavrenne_engine tavrenne_clock)

# GoogleTest from Debian's source package, without threads (the web build has none). Its own
# warnings are not ours to fail on.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main gmock gmock_main)
  get_target_property(opts ${t} COMPILE_OPTIONS)
  if(opts)
    list(REMOVE_ITEM opts -Werror)
    set_target_properties(${t} PROPERTIES COMPILE_OPTIONS "${opts}")
  endif()
endforeach()

# The unit tests that need no SDL, pictures, sound, services or a game run: the record format, the
# slot engine's draws, evaluation, outcome control and settlement under the bank, the headless
# platform pieces. (The fixtures HeadlessServices and UiTestServices hold a whole game run, the
# app layer with its store: the tests on them stay on the desktop.)
set(TAV_WEB_TESTS
  state/DecimalTextTest.cpp
  state/TerminalRecordTest.cpp
  slots/BankLimitPropertyTest.cpp
  slots/DoubleUpTest.cpp
  slots/SlotDrawTest.cpp
  slots/SlotEvaluationTest.cpp
  slots/SpinOutcomeTest.cpp
  slots/TopOfBalanceTest.cpp
  slots/WinActionsTest.cpp
  platform/LifetimeGuardTest.cpp
  platform/SilentAudioTest.cpp
  platform/SystemRandomTest.cpp)
list(TRANSFORM TAV_WEB_TESTS PREPEND ${CMAKE_SOURCE_DIR}/tests/unit/)
file(GLOB TAV_WEB_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
list(FILTER TAV_WEB_SUPPORT_SOURCES EXCLUDE REGEX "/HeadlessServices\\.cpp$")
add_executable(tavrenne_web_tests ${TAV_WEB_TESTS} ${TAV_WEB_SUPPORT_SOURCES})
target_include_directories(tavrenne_web_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(tavrenne_web_tests PRIVATE tavrenne_web_logic tavrenne_build_info GTest::gtest GTest::gtest_main)

enable_testing()
include(GoogleTest)
if(EMSCRIPTEN)
  # Plain .js beside the .wasm, run by node: enough memory for the property tests, and the exit
  # status handed back to ctest.
  target_link_options(tavrenne_web_tests PRIVATE -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
  # emcmake names node with a switch for wasm threads that node 20 refuses (and the tests have
  # no threads): keep node alone. node 18 and later have a fetch of their own that emscripten's
  # loader would take for a browser's; turn it off where node knows the switch.
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
  execute_process(COMMAND ${emulator} --no-experimental-fetch -e ""
    RESULT_VARIABLE no_fetch_result OUTPUT_QUIET ERROR_QUIET)
  if(no_fetch_result EQUAL 0)
    list(APPEND emulator --no-experimental-fetch)
  endif()
  set_target_properties(tavrenne_web_tests PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
endif()
gtest_discover_tests(tavrenne_web_tests DISCOVERY_TIMEOUT 120)
