# SPDX-License-Identifier: Zlib
# Installing and packaging: `cmake --install build --prefix DIR` gives a tree that runs from anywhere;
# scripts/package.sh makes the Debian packages (cpack -G DEB from a build for /usr, with the game in
# /usr/games as Debian wants). The version is project()'s.
set(ZUB_APP_ID org.zubgame.zub)
set(ZUB_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/zub)
set(ZUB_PACKAGE_MAINTAINER "ZUB developers <developers@zubgame.org>" CACHE STRING
  "The Maintainer field of the Debian package")

install(TARGETS zub zub-level RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY Gfx Audio Levels DESTINATION ${ZUB_INSTALL_DATADIR})
# The face every text uses: a copy with its licence, or, where a system package has the same file
# (the Debian package depends on it), a link to that file.
set(ZUB_FONT_LINK "" CACHE FILEPATH "Install Fonts/ as a link to this font file instead of a copy")
if(ZUB_FONT_LINK)
  file(RELATIVE_PATH font_target ${CMAKE_INSTALL_PREFIX}/${ZUB_INSTALL_DATADIR}/Fonts ${ZUB_FONT_LINK})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fontlink)
  file(CREATE_LINK ${font_target} ${CMAKE_BINARY_DIR}/fontlink/LiberationSans-Bold.ttf SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/fontlink/LiberationSans-Bold.ttf DESTINATION ${ZUB_INSTALL_DATADIR}/Fonts)
else()
  install(DIRECTORY Fonts DESTINATION ${ZUB_INSTALL_DATADIR})
endif()
install(FILES packaging/${ZUB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(packaging/${ZUB_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${ZUB_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${ZUB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES packaging/icons/zub-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${ZUB_APP_ID}.png)
endforeach()

# Manual pages and the changelog go in compressed, without time stamps, as Debian wants them.
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(ZUB_GZIPPED "")
foreach(pair "zub.6|packaging/zub.6" "zub-level.1|packaging/zub-level.1" "changelog|${CMAKE_BINARY_DIR}/packaging/changelog")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 src)
  get_filename_component(src ${src} ABSOLUTE)
  set(out ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${out} COMMAND gzip -9nc ${src} > ${out} DEPENDS ${src} VERBATIM)
  list(APPEND ZUB_GZIPPED ${out})
endforeach()
add_custom_target(zubgzipped ALL DEPENDS ${ZUB_GZIPPED})
install(FILES ${CMAKE_BINARY_DIR}/packaging/zub.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/zub-level.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md LICENSE packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${ZUB_INSTALL_DOCDIR})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME zub)
install(DIRECTORY docs/ DESTINATION ${ZUB_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.png" PATTERN "*.md")

# The engine for other games: headers, the shared library (libkiv.so.1), the static one, the entry
# point's library, CMake's package files (find_package(Kiv)) and pkg-config's kiv.pc.
if(KIV_SHARED)
  include(CMakePackageConfigHelpers)
  set(KIV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kiv)
  set_target_properties(kiv PROPERTIES EXPORT_NAME kiv_static)
  set_target_properties(kiv_shared PROPERTIES EXPORT_NAME kiv)
  install(TARGETS kiv_shared EXPORT KivTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT kivlib NAMELINK_COMPONENT kivdev)
  install(TARGETS kiv kiv_null kiv_main EXPORT KivTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT kivdev)
  install(FILES ${KIV_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kiv COMPONENT kivdev)
  install(EXPORT KivTargets NAMESPACE Kiv:: DESTINATION ${KIV_INSTALL_CMAKEDIR} COMPONENT kivdev)
  configure_package_config_file(packaging/kiv/KivConfig.cmake.in ${CMAKE_BINARY_DIR}/kiv/KivConfig.cmake
    INSTALL_DESTINATION ${KIV_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/kiv/KivConfigVersion.cmake VERSION ${KIV_VERSION}
    COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/kiv/KivConfig.cmake ${CMAKE_BINARY_DIR}/kiv/KivConfigVersion.cmake
    DESTINATION ${KIV_INSTALL_CMAKEDIR} COMPONENT kivdev)
  # Relative to where kiv.pc lies, so that an installed tree may move.
  file(RELATIVE_PATH KIV_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" KIV_PC_TO_PREFIX "${KIV_PC_TO_PREFIX}")
  configure_file(packaging/kiv/kiv.pc.in ${CMAKE_BINARY_DIR}/kiv/kiv.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/kiv/kiv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT kivdev)
  # Each package has its own copyright and changelog, as Debian wants.
  foreach(pair "kivlib|libkiv${KIV_SOVERSION}" "kivdev|libkiv-dev")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 component)
    list(GET pair 1 package)
    install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  endforeach()
  install(FILES packaging/kiv/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME libkiv${KIV_SOVERSION} COMPONENT kivlib)
endif()

# Three packages: the game (zub, with the engine linked in), the shared engine (libkiv1) and what a
# game on the engine builds with (libkiv-dev).
set(CPACK_PACKAGE_NAME zub)
set(CPACK_PACKAGE_VENDOR "ZUB developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZUB_PACKAGE_MAINTAINER}")
# Each package's description starts with its own summary line.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL zub)
if(KIV_SHARED)
  list(APPEND CPACK_COMPONENTS_ALL kivlib kivdev)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZUB_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_ZUB_PACKAGE_NAME zub)
set(CPACK_DEBIAN_ZUB_PACKAGE_SECTION games)
set(CPACK_COMPONENT_ZUB_DESCRIPTION "small 2D arcade game of dodging bullets
ZUB is a small 2D arcade game of dodging. You steer a ship with the arrow
keys and survive 45 seconds of bullets fired by scripted turrets, through
thirty-four levels. Timers fire the turrets they are linked to and reverse
objects flip their turning. Every level is a plain text script; the level
tool zub-level checks a level and proves it survivable.")
# The texts' face, linked from the data folder (ZUB_FONT_LINK).
set(CPACK_DEBIAN_ZUB_PACKAGE_DEPENDS "fonts-liberation2")

set(KIV_ABOUT "Kiv is a small C++ engine for 2D games over SDL2: a window, keyboard,
mouse and game controller input, a clock, sprites, lines, texts, render
trees, textures and sound, with handles that stay safe after the object
they name is gone.")
set(CPACK_DEBIAN_KIVLIB_PACKAGE_NAME libkiv${KIV_SOVERSION})
set(CPACK_DEBIAN_KIVLIB_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_KIVLIB_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/kiv/triggers)
set(CPACK_COMPONENT_KIVLIB_DESCRIPTION "small 2D game engine over SDL2 - shared library
${KIV_ABOUT}
.
This package holds the shared library.")
set(CPACK_DEBIAN_KIVDEV_PACKAGE_NAME libkiv-dev)
set(CPACK_DEBIAN_KIVDEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_KIVDEV_PACKAGE_DEPENDS
  "libkiv${KIV_SOVERSION} (= ${PROJECT_VERSION}), libsdl2-dev, libsdl2-ttf-dev, libsdl2-mixer-dev")
set(CPACK_COMPONENT_KIVDEV_DESCRIPTION "small 2D game engine over SDL2 - development files
${KIV_ABOUT}
.
This package holds the headers, the static library, the entry point's
library and the files CMake (find_package(Kiv)) and pkg-config (kiv) read.")
include(CPack)

