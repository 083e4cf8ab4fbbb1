# Installation and the Debian package (cpack -G DEB). The layout is the Debian one for games:
#   /usr/games                          tavrenne, tavrenne-timeserver, tavrenne-sim (and the notifier)
#   /usr/share/games/tavrenne           the art library (found there beside the installed program;
#                                       a program run from a build uses the source tree's art)
#   /usr/share/applications, /usr/share/icons/hicolor, /usr/share/metainfo, /usr/share/man/man6
#   /usr/lib/systemd/user               the time server on loopback and the notifier's timer, both
#                                       enabled for every user by the package's own .wants links
#   /usr/share/doc/tavrenne             copyright and changelog
# scripts/package-test.sh builds the package in a build folder of its own, installs it into a scratch
# root and checks it (README, "Debian package").
include(GNUInstallDirs)

set(TAVRENNE_HOMEPAGE "" CACHE STRING
  "The game's web address; the AppStream screenshots are looked up under it (empty: the copies installed with the package)")
set(TAVRENNE_MAINTAINER "Tavrenne developers <tavrenne-devel@example.org>" CACHE STRING
  "The Debian package's maintainer")

set(TAV_PKG_SRC ${CMAKE_SOURCE_DIR}/packaging)
set(TAV_PKG_OUT ${CMAKE_BINARY_DIR}/packaging)
set(TAV_GAMES_DIR games)
set(TAV_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/tavrenne)
set(TAV_USER_UNIT_DIR lib/systemd/user)

# The programs print their version.
target_link_libraries(tavrenne-timeserver PRIVATE tavrenne_build_info)

# The desktop icon, made from the game's own art by a build tool.
add_executable(tavrenne-icon ${CMAKE_SOURCE_DIR}/tools/icon/main.cpp)
target_link_libraries(tavrenne-icon PRIVATE CLI11::CLI11 PkgConfig::RSVG PkgConfig::CAIRO)
set(TAV_ICON_ART ${CMAKE_SOURCE_DIR}/art/preloader/loading_diamond.svg)
set(TAV_ICON_SIZES 16 24 32 48 64 128 256)
set(TAV_ICON_OUTPUTS ${TAV_PKG_OUT}/icons/scalable/apps/tavrenne.svg)
set(TAV_ICON_ARGS --art ${TAV_ICON_ART} --svg ${TAV_PKG_OUT}/icons/scalable/apps/tavrenne.svg)
foreach(size IN LISTS TAV_ICON_SIZES)
  set(png ${TAV_PKG_OUT}/icons/${size}x${size}/apps/tavrenne.png)
  list(APPEND TAV_ICON_OUTPUTS ${png})
  list(APPEND TAV_ICON_ARGS --png ${png}:${size})
endforeach()
add_custom_command(OUTPUT ${TAV_ICON_OUTPUTS}
  COMMAND tavrenne-icon ${TAV_ICON_ARGS}
  DEPENDS tavrenne-icon ${TAV_ICON_ART}
  COMMENT "Making the desktop icons")

# Manual pages and the changelog, compressed as Debian wants them (gzip -9n: no name, no time).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(TAV_MAN_PAGES tavrenne tavrenne-timeserver tavrenne-sim)
if(TARGET tavrenne-notifier)
  list(APPEND TAV_MAN_PAGES tavrenne-notifier)
endif()
set(TAV_COMPRESSED)
foreach(page IN LISTS TAV_MAN_PAGES)
  set(out ${TAV_PKG_OUT}/man/${page}.6.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAV_PKG_OUT}/man
    COMMAND ${GZIP_PROGRAM} -9n -c ${TAV_PKG_SRC}/man/${page}.6 > ${out}
    DEPENDS ${TAV_PKG_SRC}/man/${page}.6)
  list(APPEND TAV_COMPRESSED ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
add_custom_command(OUTPUT ${TAV_PKG_OUT}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${TAV_PKG_SRC}/changelog > ${TAV_PKG_OUT}/changelog.gz
  DEPENDS ${TAV_PKG_SRC}/changelog)
list(APPEND TAV_COMPRESSED ${TAV_PKG_OUT}/changelog.gz)
add_custom_target(tavrenne-package-files ALL DEPENDS ${TAV_ICON_OUTPUTS} ${TAV_COMPRESSED})

# AppStream metainfo: the screenshots are the ones the documentation shows.
set(TAV_SCREENSHOTS lobby-1280x720.png orvellan-win.png velvanta-free-games.png cards-win.png)
if(TAVRENNE_HOMEPAGE)
  set(TAVRENNE_SCREENSHOT_BASE ${TAVRENNE_HOMEPAGE}/screenshots)
else()
  set(TAVRENNE_SCREENSHOT_BASE file://${CMAKE_INSTALL_PREFIX}/${TAV_DATA_DIR}/screenshots)
endif()
configure_file(${TAV_PKG_SRC}/tavrenne.metainfo.xml.in ${TAV_PKG_OUT}/tavrenne.metainfo.xml @ONLY)

# The user units' .wants links: enabled for every user without a maintainer script.
file(MAKE_DIRECTORY ${TAV_PKG_OUT}/wants)
file(CREATE_LINK ../tavrenne-timeserver.service ${TAV_PKG_OUT}/wants/tavrenne-timeserver.service SYMBOLIC)
file(CREATE_LINK ../tavrenne-notifier.timer ${TAV_PKG_OUT}/wants/tavrenne-notifier.timer SYMBOLIC)

set(TAV_PROGRAMS tavrenne tavrenne-timeserver tavrenne-sim)
if(TARGET tavrenne-notifier)
  list(APPEND TAV_PROGRAMS tavrenne-notifier)
endif()
install(TARGETS ${TAV_PROGRAMS} RUNTIME DESTINATION ${TAV_GAMES_DIR})
# Every installed program answers --version (and --help) from a build too.
foreach(program IN LISTS TAV_PROGRAMS)
  add_test(NAME programs.version.${program} COMMAND ${program} --version)
  set_tests_properties(programs.version.${program} PROPERTIES PASS_REGULAR_EXPRESSION "^${program} [0-9]")
  add_test(NAME programs.help.${program} COMMAND ${program} --help)
  set_tests_properties(programs.help.${program} PROPERTIES PASS_REGULAR_EXPRESSION "--version")
endforeach()
# Stripped as dh_strip does it (debugging symbols, comments and notes out), where a strip is found.
if(CMAKE_STRIP)
  foreach(program IN LISTS TAV_PROGRAMS)
    install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
      --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TAV_GAMES_DIR}/${program}\")")
  endforeach()
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/art/ DESTINATION ${TAV_DATA_DIR}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  PATTERN "*.py" EXCLUDE PATTERN "README.md" EXCLUDE PATTERN "__pycache__" EXCLUDE)
foreach(shot IN LISTS TAV_SCREENSHOTS)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/${shot} DESTINATION ${TAV_DATA_DIR}/screenshots)
endforeach()
install(FILES ${TAV_PKG_SRC}/tavrenne.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAV_PKG_OUT}/tavrenne.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TAV_PKG_OUT}/icons/scalable/apps/tavrenne.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS TAV_ICON_SIZES)
  install(FILES ${TAV_PKG_OUT}/icons/${size}x${size}/apps/tavrenne.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${TAV_PKG_SRC}/systemd/tavrenne-timeserver.service DESTINATION ${TAV_USER_UNIT_DIR})
install(FILES ${TAV_PKG_OUT}/wants/tavrenne-timeserver.service DESTINATION ${TAV_USER_UNIT_DIR}/default.target.wants)
if(TARGET tavrenne-notifier)
  install(FILES ${TAV_PKG_SRC}/systemd/tavrenne-notifier.service ${TAV_PKG_SRC}/systemd/tavrenne-notifier.timer
    DESTINATION ${TAV_USER_UNIT_DIR})
  install(FILES ${TAV_PKG_OUT}/wants/tavrenne-notifier.timer DESTINATION ${TAV_USER_UNIT_DIR}/timers.target.wants)
endif()
install(FILES ${TAV_PKG_SRC}/copyright ${TAV_PKG_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrenne)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrenne)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tavrenne developers")
set(CPACK_PACKAGE_CONTACT ${TAVRENNE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-player casino game with six slot titles")
set(CPACK_PACKAGE_DESCRIPTION
  "Tavrenne is a single-player casino game played for credits that never leave\n"
  "the computer: six slot titles (Orvellan, Dravik, Pelloro, Skarnel, Velvanta\n"
  "and Hollorin) with free games and a red/black double-up, a lobby, a gamble\n"
  "room and a cards bonus. Every outcome is decided on the computer under a\n"
  "payout budget. The package includes the game's time server, started for\n"
  "every user on loopback, and the weekly bonus notifier.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dbus-user-session")
if(TAVRENNE_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TAVRENNE_HOMEPAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_SET_DESTDIR OFF)
include(CPack)
