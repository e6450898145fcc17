# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop integration of the programs: menu entry, AppStream metadata, icon and manual,
# where the freedesktop and Debian conventions put them. The files live in desktop/ and
# doc/man/, named by the program's reverse-DNS id.

set(HORAFLUX_HOMEPAGE "https://horaflux.org" CACHE STRING "The product's web page, named in the AppStream metadata")
set(HORAFLUX_SCREENSHOT_URL "${HORAFLUX_HOMEPAGE}/screenshots" CACHE STRING
    "Where the images of desktop/screenshots are published (AppStream needs a web address)")
# The metadata names each screenshot by its path below that address; the time sheet's and
# the administrator's pictures are taken once their windows exist.

set(HF_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/desktop)
set(HF_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable)

# Every program's metadata is filled in, so the checks see the files of programs not built yet.
file(GLOB HF_METAINFO_SOURCES CONFIGURE_DEPENDS ${HF_DESKTOP_DIR}/*.metainfo.xml.in)
foreach(source ${HF_METAINFO_SOURCES})
  get_filename_component(name ${source} NAME_WLE)
  configure_file(${source} ${PROJECT_BINARY_DIR}/desktop/${name} @ONLY)
endforeach()

# hf_install_desktop_program(TARGET ID): installs the program and its desktop files.
function(hf_install_desktop_program target id)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${HF_DESKTOP_DIR}/${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_BINARY_DIR}/desktop/${id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${HF_DESKTOP_DIR}/icons/${id}.svg DESTINATION ${HF_ICON_DIR}/apps)
  # Every program's command line is in the one page horaflux(1).
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man)
  file(CREATE_LINK horaflux.1.gz ${PROJECT_BINARY_DIR}/man/${target}.1.gz SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/man/${target}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# hf_install_man_page(NAME.SECTION): compressed as Debian wants it.
function(hf_install_man_page page)
  string(REGEX MATCH "[0-9]$" section ${page})
  set(source ${PROJECT_SOURCE_DIR}/doc/man/${page})
  set(packed ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${PROJECT_BINARY_DIR}/man/${page}
    COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/man/${page}
    DEPENDS ${source} VERBATIM)
  string(MAKE_C_IDENTIFIER "man_${page}" name)
  add_custom_target(${name} ALL DEPENDS ${packed})
  install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# The watcher also starts at logon, from the system's autostart folder (/etc/xdg for an
# installation to /usr; packagers install with DESTDIR), and has its tray states.
function(hf_install_watcher_extras)
  install(FILES ${HF_DESKTOP_DIR}/org.horaflux.HFWatcher-autostart.desktop
          DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart RENAME org.horaflux.HFWatcher.desktop)
  foreach(state recording paused noproject)
    install(FILES ${HF_DESKTOP_DIR}/icons/org.horaflux.HFWatcher-${state}.svg DESTINATION ${HF_ICON_DIR}/status)
  endforeach()
endfunction()
