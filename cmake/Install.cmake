# Installing the game the way Linux desktops expect, and the Debian package made from it:
#   cmake --install build --prefix /usr      make package (a .deb in build/)
# bin/stuntdrive, its content in share/stuntdrive/ (where the game looks: ../share/stuntdrive from its
# own folder), the docs, a desktop entry, the icon in several sizes, the AppStream file and the manual
# page made from --help. In the build tree the game finds the content beside it through a link.
include(GNUInstallDirs)

file(CREATE_LINK ${CMAKE_SOURCE_DIR}/content ${CMAKE_BINARY_DIR}/content SYMBOLIC)

set(STUNTDRIVE_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(STUNTDRIVE_STAGE ${CMAKE_BINARY_DIR}/packaging)
set(STUNTDRIVE_ICON_SIZES 16 24 32 48 64 128 256 512)

install(TARGETS stuntdrive RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/stuntdrive
  PATTERN "*.plain.xml" EXCLUDE)  # the built-in promotion document ships enciphered only
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${STUNTDRIVE_PACKAGING}/com.stuntdrive.game.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${STUNTDRIVE_PACKAGING}/com.stuntdrive.game.metainfo.xml.in
  ${STUNTDRIVE_STAGE}/com.stuntdrive.game.metainfo.xml @ONLY)
install(FILES ${STUNTDRIVE_STAGE}/com.stuntdrive.game.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, from the program's --help and --version.
add_custom_command(OUTPUT ${STUNTDRIVE_STAGE}/stuntdrive.6.gz
  COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:stuntdrive> -DOUT=${STUNTDRIVE_STAGE}/stuntdrive.6
          -P ${STUNTDRIVE_PACKAGING}/ManPage.cmake
  COMMAND gzip -9nf ${STUNTDRIVE_STAGE}/stuntdrive.6
  DEPENDS stuntdrive ${STUNTDRIVE_PACKAGING}/ManPage.cmake
  COMMENT "Writing the manual page from stuntdrive --help")
set(STUNTDRIVE_PACKAGED_FILES ${STUNTDRIVE_STAGE}/stuntdrive.6.gz)
install(FILES ${STUNTDRIVE_STAGE}/stuntdrive.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The icon, drawn by the front end's picture recipes.
if(TARGET sd_frontend)
  add_executable(make_icon ${STUNTDRIVE_PACKAGING}/make_icon.cpp)
  target_link_libraries(make_icon PRIVATE sd_frontend)
  set(icon_files)
  foreach(size ${STUNTDRIVE_ICON_SIZES})
    list(APPEND icon_files ${STUNTDRIVE_STAGE}/icons/${size}x${size}/apps/stuntdrive.png)
  endforeach()
  add_custom_command(OUTPUT ${icon_files}
    COMMAND make_icon ${STUNTDRIVE_PACKAGING}/icon.json ${STUNTDRIVE_STAGE}/icons ${STUNTDRIVE_ICON_SIZES}
    DEPENDS make_icon ${STUNTDRIVE_PACKAGING}/icon.json
    COMMENT "Drawing the icon")
  list(APPEND STUNTDRIVE_PACKAGED_FILES ${icon_files})
  install(DIRECTORY ${STUNTDRIVE_STAGE}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()
add_custom_target(packaging_files ALL DEPENDS ${STUNTDRIVE_PACKAGED_FILES})

# The Debian package: its Depends are what dpkg-shlibdeps finds the program linked against, plus the
# font and the link opener it uses at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stuntdrive)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "stuntdrive developers <stuntdrive@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stunt-driving game")
set(CPACK_PACKAGE_DESCRIPTION "Drive over ramps and obstacles against the clock: two level modes, a free-drive map, a garage of vehicles and a horse-riding mode.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY stuntdrive)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")  # a GL driver; a desktop usually has one
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)

# The package installs into a scratch root and the game runs headless from there.
add_test(NAME package.install
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DWORK=${CMAKE_BINARY_DIR}/package-test
          -DCPACK=${CMAKE_CPACK_COMMAND} -P ${CMAKE_SOURCE_DIR}/tests/hardening/package.cmake)
set_tests_properties(package.install PROPERTIES LABELS package TIMEOUT 600 RUN_SERIAL FALSE)
