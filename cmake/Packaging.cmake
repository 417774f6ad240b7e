# Installation as a desktop program, and the Debian package built from it with CPack.
include(GNUInstallDirs)
# The same package from every build of one commit: folders get fixed modes, not the umask's, and
# CPack dates every file SOURCE_DATE_EPOCH (the last commit), read when it packs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(WRITE ${PROJECT_BINARY_DIR}/CPackDate.cmake
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
     "    set(ENV{SOURCE_DATE_EPOCH} ${KUMBRY_SOURCE_DATE_EPOCH})\n"
     "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackDate.cmake)

set(KUMBRY_APP_ID ru.kumbry.Kumbry)
set(desktop ${PROJECT_SOURCE_DIR}/assets/desktop)
set(icons ${PROJECT_SOURCE_DIR}/assets/icon)

install(TARGETS kumbry RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${desktop}/${KUMBRY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop}/${KUMBRY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
    install(FILES ${icons}/kumbry-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${KUMBRY_APP_ID}.png)
endforeach()
install(FILES ${icons}/kumbry.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KUMBRY_APP_ID}.svg)

# Debian wants the licence and a compressed changelog beside every package's documents.
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/kumbry)
foreach(file changelog kumbry.6)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${file}.gz
        COMMAND gzip -9nc ${desktop}/${file} > ${PROJECT_BINARY_DIR}/${file}.gz
        DEPENDS ${desktop}/${file} VERBATIM)
endforeach()
add_custom_target(kumbry_docs ALL
    DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz ${PROJECT_BINARY_DIR}/kumbry.6.gz)
install(FILES ${desktop}/copyright ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${docdir})
install(FILES ${PROJECT_BINARY_DIR}/kumbry.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kumbry)
set(CPACK_PACKAGE_VENDOR "Kumbry developers")
set(CPACK_PACKAGE_CONTACT "Kumbry developers <kumbry@kumbry.ru>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rebus quiz of Russian computer terms")
set(CPACK_PACKAGE_DESCRIPTION
    "A small desktop quiz in one window: eight numbered picture puzzles,
each spelling a Russian computer term in drawings, letters and marks.
Choose a puzzle, type the answer and press Enter; the program praises
or rebukes the answer and counts both.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Needed at run time without being linked: the X11 platform plugin, the toolkit's Russian
# texts and the font the window is laid out for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation")
# On a Wayland session the program uses the toolkit's Wayland platform when it is installed (and
# X through XWayland when not): sharper on dense screens, and it keeps every promise there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
