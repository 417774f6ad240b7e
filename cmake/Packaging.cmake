# Installation as a desktop program. The Debian package is built from these rules by debian/
# (dpkg-buildpackage), which also installs the licence and the changelog and compresses the
# manual page.
include(GNUInstallDirs)
# Folders get fixed modes, not the umask's.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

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
install(FILES ${desktop}/kumbry.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
