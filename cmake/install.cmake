# Installed like a game: the programs in bin/, the content in
# share/kx-racing/content (found by kxgame beside its own binary), a desktop
# entry and the icon the build draws; `cpack -G DEB` makes the Debian package.
include(GNUInstallDirs)

add_executable(kxicon ${PROJECT_SOURCE_DIR}/apps/icon/main.cpp)
target_link_libraries(kxicon PRIVATE kx_warnings)
# The icon is drawn by our own code at build time, in the sizes desktops look for.
set(KX_ICON_SIZES 48 128 256)
set(KX_ICONS "")
foreach(size ${KX_ICON_SIZES})
  set(icon ${PROJECT_BINARY_DIR}/icons/${size}/kx-racing.png)
  add_custom_command(OUTPUT ${icon} COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}
                     COMMAND kxicon ${icon} ${size} DEPENDS kxicon COMMENT "Drawing the ${size} px icon")
  list(APPEND KX_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(kx_icon ALL DEPENDS ${KX_ICONS})

set(KX_INSTALLED_CONTENT ${CMAKE_INSTALL_DATADIR}/kx-racing/content)
target_compile_definitions(kxgame PRIVATE KX_INSTALLED_CONTENT="${KX_INSTALLED_CONTENT}")

install(TARGETS kxgame kxserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${KX_INSTALLED_CONTENT})
install(FILES ${PROJECT_SOURCE_DIR}/apps/game/kx-racing.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kx-racing)
set(CPACK_PACKAGE_VENDOR "KX Racing")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "KX Racing: a car game of garages, tuning and races through traffic")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "KX Racing developers <kx-racing@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries' packages come from dpkg-shlibdeps; the interface font is read from the system.
# The window, GL and sound libraries are opened when first needed, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libglfw3, libopenal1, libopengl0")
include(CPack)
