# What the program installs, and the Debian package CPack makes of it: the program, its help pages
# (also embedded in it), the example projects, a desktop entry that opens .dat files, the .dat
# file type and the icon.
include(GNUInstallDirs)

install(TARGETS strovik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/strovik.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/strovik.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/strovik-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME strovik.xml)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/windows/help/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/help)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME strovik)
set(CPACK_PACKAGE_VENDOR "Strovik")
set(CPACK_PACKAGE_CONTACT "Strovik developers <strovik@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "pre-processor and scheme viewer for plane bar structures (frames, trusses)")
set(CPACK_PACKAGE_DESCRIPTION
    "Reads project files (.dat) of plane frames and trusses, draws the calculation scheme to \
scale, checks and edits the model in tables, generates regular grids of bars and solves the \
model (linear static analysis). Russian user interface.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries come from dpkg-shlibdeps; Qt's Russian texts and the fonts are data packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-dejavu-core")
# Without debugging symbols the package is a tenth of the size and quick to compress.
set(CPACK_STRIP_FILES ON)
include(CPack)
