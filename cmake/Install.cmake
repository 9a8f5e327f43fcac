# Installation and the Debian package: the program in games/, its data in share/burstify3/, with a desktop
# entry, icons and AppStream metainfo so that software centres and menus list it, a manual page, and the
# copyright file and changelogs that Debian's policy asks for.

# The browser build packs its data into the page instead.
if(EMSCRIPTEN)
  return()
endif()

set(BURSTIFY_APP_ID org.burstify.burstify3)
set(BURSTIFY_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/burstify3)
# Games go to /usr/games in Debian (and /usr/local/games from source); both are on a desktop user's PATH.
set(BURSTIFY_INSTALL_BINDIR games CACHE STRING "Where the program is installed, relative to the prefix")
if(IS_ABSOLUTE "${BURSTIFY_INSTALL_BINDIR}")
  set(BURSTIFY_FULL_BINDIR ${BURSTIFY_INSTALL_BINDIR})
else()
  set(BURSTIFY_FULL_BINDIR ${CMAKE_INSTALL_PREFIX}/${BURSTIFY_INSTALL_BINDIR})
endif()
# The date of this version, shown by the manual page and the package's changelog.
set(BURSTIFY_RELEASE_DATE 2026-12-12)
set(BURSTIFY_RELEASE_DATE_RFC2822 "Sat, 12 Dec 2026 12:00:00 +0000")
string(REGEX REPLACE "/$" "" BURSTIFY_HOMEPAGE_BASE "${BURSTIFY_HOMEPAGE}")

# The program finds its data relative to its own folder, so any prefix (or an unpacked package) works
# without a wrapper: first the installed layout, then the source data/ seen from the build tree.
file(RELATIVE_PATH _burstify_data_from_bindir ${BURSTIFY_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/burstify3)
if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
  set(_burstify_build_bindir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
else()
  set(_burstify_build_bindir ${CMAKE_CURRENT_BINARY_DIR})
endif()
file(RELATIVE_PATH _burstify_data_from_builddir ${_burstify_build_bindir} ${PROJECT_SOURCE_DIR}/data)
target_compile_definitions(burstify3 PRIVATE BURSTIFY_DATA_FROM_BINDIR="${_burstify_data_from_bindir}"
                           BURSTIFY_DATA_FROM_BUILDDIR="${_burstify_data_from_builddir}")

install(TARGETS burstify3 RUNTIME DESTINATION ${BURSTIFY_INSTALL_BINDIR})
# Read-only game data: pictures, fonts with their pictures and licence, the high-score table.
install(DIRECTORY data/ DESTINATION ${BURSTIFY_DATA_INSTALL_DIR})
install(FILES packaging/burstify3.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The files that carry the homepage, version or date are made at configure time; the manual page and the
# changelogs are compressed the way Debian wants them (gzip -9n: no name or time stamp, so reproducible).
set(_burstify_made ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(packaging/${BURSTIFY_APP_ID}.metainfo.xml.in ${_burstify_made}/${BURSTIFY_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/copyright.in ${_burstify_made}/copyright @ONLY)
configure_file(packaging/burstify3.6.in ${_burstify_made}/burstify3.6 @ONLY)
# The package is made here, from the project's own source, so it is a native package (version 3.0.0, no
# Debian revision) and its Debian changelog is changelog.gz.
configure_file(packaging/changelog.in ${_burstify_made}/changelog @ONLY)
find_program(BURSTIFY_GZIP gzip REQUIRED)
foreach(_burstify_file burstify3.6 changelog)
  execute_process(COMMAND ${BURSTIFY_GZIP} -9nc ${_burstify_made}/${_burstify_file}
                  OUTPUT_FILE ${_burstify_made}/${_burstify_file}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${_burstify_made}/${BURSTIFY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_burstify_made}/burstify3.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${_burstify_made}/copyright ${_burstify_made}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Whatever icon sizes have been made; looked up at install time, so new ones need no reconfiguring.
install(DIRECTORY packaging/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons OPTIONAL
        FILES_MATCHING PATTERN "burstify3.png" PATTERN "burstify3.svg")

set(CPACK_PACKAGE_NAME burstify3)
set(CPACK_PACKAGE_VENDOR "The Burstify 3 developers")
set(CPACK_PACKAGE_CONTACT "The Burstify 3 developers <team@burstify.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mouse-driven fireworks arcade game")
# Debian wants the long description in lines of under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Rockets rise in seven columns toward boxes; click a box to arm it and the\n\
rocket bursts into a firework of sparks when it arrives. Knock rockets loose\n\
and catch them as they fall to keep the combo going.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BURSTIFY_HOMEPAGE})
# dpkg-shlibdeps reads the libraries the program links (libsdl2-2.0-0, libsdl2-image-2.0-0, the C++
# runtime) with the versions Debian's symbol files ask for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
