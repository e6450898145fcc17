# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: cpack -G DEB in the build folder (scripts/package.sh does it all).

set(HORAFLUX_MAINTAINER "Horaflux developers <packages@horaflux.org>" CACHE STRING "Maintainer named in the package")

if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(WARNING "The Debian package wants CMAKE_INSTALL_PREFIX=/usr (the autostart entry goes to "
                  "${CMAKE_INSTALL_FULL_SYSCONFDIR}); configure a new build folder for it.")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME horaflux)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Horaflux developers")
set(CPACK_PACKAGE_CONTACT ${HORAFLUX_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "working-time recording for Linux desktops")
# CPack indents the lines and turns the empty one into " .".
set(CPACK_PACKAGE_DESCRIPTION "Horaflux records the working day of each user of a desktop from logon to
logoff and keeps it in one time database shared by all users: an embedded
encrypted database file, or a database server reached through ODBC.

The package holds HFWatcher, which sits in the notification area and records
work intervals, projects and pauses; the time-sheet program Horaflux and the
administrator's program Profiles where they are built; and hfctl, the
command-line front end to the same database. The monthly accounting covers
work and drive time, the target after public holidays, the overtime balance,
vacation and sick days.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${HORAFLUX_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HORAFLUX_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, but a desktop program cannot start without Qt's platform plugins; the
# directory client and the ODBC driver manager are opened at run time, so the packages of
# their libraries are named here.
find_program(HF_DPKG dpkg)
function(hf_package_of var library fallback)
  set(_package ${fallback})
  if(HF_DPKG AND library)
    get_filename_component(_real ${library} REALPATH)
    execute_process(COMMAND ${HF_DPKG} -S ${_real} OUTPUT_VARIABLE _owner ERROR_QUIET)
    if(_owner MATCHES "^([^:, ]+)")
      set(_package ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${var} ${_package} PARENT_SCOPE)
endfunction()
hf_package_of(HF_LDAP_PACKAGE "${HF_LDAP_LIBRARY}" libldap-2.5-0)
hf_package_of(HF_ODBC_PACKAGE "${HF_ODBC_LIBRARY}" libodbc2)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, ${HF_LDAP_PACKAGE}, ${HF_ODBC_PACKAGE}")
# Qt's own dialogs in the chosen language; a native Wayland window; the keyring client that
# QtKeychain loads at run time (without it only KWallet is reached).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland, libsecret-1-0")
# The database server back end talks ODBC; PostgreSQL's driver is the tested one.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "odbc-postgresql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The autostart entry lives in /etc: a local change to it survives an upgrade.
set(HF_CONFFILES ${PROJECT_BINARY_DIR}/packaging/conffiles)
file(WRITE ${HF_CONFFILES} "${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart/org.horaflux.HFWatcher.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${HF_CONFFILES})

# Debian's documentation files: copyright and the changelog of a native package.
set(HF_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/horaflux)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging/changelog
  COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/packaging/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(horaflux_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${HF_DOC_DIR})

include(CPack)
