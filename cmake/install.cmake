# Install rules and the Debian package (make install, make package).
include(GNUInstallDirs)

# Everything Pelnor links of its own is static; the system's libraries need no RPATH.
set_target_properties(pelnor pelnor-service PROPERTIES INSTALL_RPATH "")
# pelnor-service is the service alone (no Qt), for machines without a desktop.
install(TARGETS pelnor pelnor-service RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/pelnor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/pelnor.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelnor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Pelnor developers <dev@pelnor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop companion for Android phones on the local network")
set(CPACK_PACKAGE_DESCRIPTION
    "Receives files, texts, links, call-history exports and file offers from Android phones on the same network and shows them in one window.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# Shared libraries are found by dpkg-shlibdeps; QML modules are loaded at run
# time and have to be named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-shapes, qml6-module-qt5compat-graphicaleffects, libqt6svg6, fonts-material-design-icons-iconfont, xdg-utils")
# Qt's own texts (the folder chooser's buttons) in the window's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
