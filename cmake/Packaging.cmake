# The system-wide installation (cmake --install) and its Debian package (cpack -G DEB in the
# build folder, giving orvo-office_<version>_<arch>.deb). The programs go to
# /usr/lib/orvo-office, the shared data to /usr/share/orvo-office, and /usr/bin/orvo-office
# lays each user's own program folder on the first start (data/orvo-office.sh). The spelling
# dictionaries come from Debian's Hunspell packages, which the package depends on.
set(ORVO_LIB_DIR lib/orvo-office)
set(ORVO_SHARE_DIR share/orvo-office)

install(TARGETS OrvoOffice orvo-mkdata RUNTIME DESTINATION ${ORVO_LIB_DIR})
install(FILES ${CMAKE_BINARY_DIR}/ship/Data/orvodata.sqlite DESTINATION ${ORVO_SHARE_DIR}/Data)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help/ DESTINATION ${ORVO_SHARE_DIR}/Help)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/data/orvo-office.sh DESTINATION bin RENAME orvo-office)
install(FILES ${PROJECT_SOURCE_DIR}/data/glyphs/orvo-office.svg DESTINATION share/icons/hicolor/scalable/apps)
# The menu entry starts the launcher on the PATH.
file(READ ${PROJECT_SOURCE_DIR}/data/orvo-office.desktop desktop_entry)
string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=orvo-office" desktop_entry "${desktop_entry}")
file(WRITE ${CMAKE_BINARY_DIR}/package/orvo-office.desktop "${desktop_entry}")
install(FILES ${CMAKE_BINARY_DIR}/package/orvo-office.desktop DESTINATION share/applications)
# What Debian asks of every package: the changelog and the manual page compressed with
# gzip -9n (no name or time inside, so the package is the same from every build), and the
# copyright file.
foreach(name changelog orvo-office.1)
    execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/package/${name}
                    OUTPUT_FILE ${CMAKE_BINARY_DIR}/package/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/data/package/changelog ${PROJECT_SOURCE_DIR}/data/package/orvo-office.1)
install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz ${PROJECT_SOURCE_DIR}/data/package/copyright
        DESTINATION share/doc/orvo-office)
install(FILES ${CMAKE_BINARY_DIR}/package/orvo-office.1.gz DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvo-office)
set(CPACK_PACKAGE_VENDOR Quillmark)
set(CPACK_PACKAGE_CONTACT "Quillmark <support@quillmark.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Personal office suite: words, contacts, calendar, e-mail, fax and tools")
set(CPACK_PACKAGE_DESCRIPTION
    "Orvo Office is an office suite for one user in one window: the word processor
Orvo Words with document tabs, a contact book with dated notes and modem
dialling, a calendar of tasks and appointments, a POP3/SMTP e-mail client with
a server-side spam filter, web bookmarks, reference documents with fax logs and
computer information, and utilities (loan calculator, unit converter, zip tool,
fax reception), in English, French, German, Italian and Spanish. Each user
keeps their records in a program folder of their own.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
# The libraries the programs link come from dpkg-shlibdeps; these are what they load or
# start at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, qt6-qpa-plugins, libqt6svg6, hunspell-en-us, hunspell-fr, hunspell-de-de, hunspell-it, hunspell-es, fonts-liberation2, adwaita-icon-theme, efax, x11-xserver-utils")
include(CPack)
