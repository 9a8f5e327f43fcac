# Installation and the Debian package: the program in bin/, its data in share/burstify3/, with a desktop
# entry, icons and AppStream metainfo so that software centres and menus list it.

# The browser build packs its data into the page instead.
if(EMSCRIPTEN)
  return()
endif()

set(BURSTIFY_APP_ID org.burstify.burstify3)
set(BURSTIFY_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/burstify3)

# The program finds its data relative to its own folder, so any prefix (or an unpacked package) works
# without a wrapper: first the installed layout, then the source data/ seen from the build tree.
file(RELATIVE_PATH _burstify_data_from_bindir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/burstify3)
if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
  set(_burstify_build_bindir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
else()
  set(_burstify_build_bindir ${CMAKE_CURRENT_BINARY_DIR})
endif()
file(RELATIVE_PATH _burstify_data_from_builddir ${_burstify_build_bindir} ${PROJECT_SOURCE_DIR}/data)
target_compile_definitions(burstify3 PRIVATE BURSTIFY_DATA_FROM_BINDIR="${_burstify_data_from_bindir}"
                           BURSTIFY_DATA_FROM_BUILDDIR="${_burstify_data_from_builddir}")

install(TARGETS burstify3 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Read-only game data: pictures, fonts with their pictures and licence, the high-score table.
install(DIRECTORY data/ DESTINATION ${BURSTIFY_DATA_INSTALL_DIR})
install(FILES packaging/burstify3.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${BURSTIFY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Whatever icon sizes have been made; looked up at install time, so new ones need no reconfiguring.
install(DIRECTORY packaging/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons OPTIONAL
        FILES_MATCHING PATTERN "burstify3.png" PATTERN "burstify3.svg")

set(CPACK_PACKAGE_NAME burstify3)
set(CPACK_PACKAGE_VENDOR "The Burstify team")
set(CPACK_PACKAGE_CONTACT "The Burstify team <team@burstify.org>")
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
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://burstify.org/")
# dpkg-shlibdeps reads the libraries the program links (libsdl2-2.0-0, libsdl2-image-2.0-0, the C++
# runtime) with the versions Debian's symbol files ask for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
