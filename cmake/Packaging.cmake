# What a Debian package of Turfwise holds, and how CPack builds it. The program and the
# command line go to bin; the assets a data folder is laid out from to share/turfwise;
# the desktop entry, AppStream metadata, icons and manual pages where the desktop and man
# look for them. The owner's data never goes here: it lives in ~/Turfwise.

set(TURFWISE_APPSTREAM_ID "example.quillmoor.turfwise")
set(TURFWISE_RELEASE_DATE "2026-12-18")
set(TURFWISE_RELEASE_DATE_RFC "Fri, 18 Dec 2026 00:00:00 +0000")
set(TURFWISE_SCREENSHOT_URL "${TURFWISE_WEB_ADDRESS}turfwise/screenshots/" CACHE STRING
  "Where the AppStream metadata says the screenshots of docs/screenshots are published")
set(TURFWISE_FULL_DATADIR "${CMAKE_INSTALL_FULL_DATADIR}/turfwise")

# The screenshots the software centre shows, by their names in docs/screenshots.
set(_shots
  "main-window-file-menu.png|The main window"
  "add-customer.png|A customer's account"
  "billing-run-statements.png|The monthly billing run and its statements"
  "aging-report.png|What customers owe, by days past due"
  "profile-first-run.png|The business profile asked for at the first start")
set(TURFWISE_APPSTREAM_SCREENSHOTS "")
set(_type " type=\"default\"")
foreach(_shot IN LISTS _shots)
  string(REPLACE "|" ";" _parts "${_shot}")
  list(GET _parts 0 _file)
  list(GET _parts 1 _caption)
  if(NOT EXISTS "${CMAKE_SOURCE_DIR}/docs/screenshots/${_file}")
    message(FATAL_ERROR "The AppStream metadata names docs/screenshots/${_file}, which is not there")
  endif()
  string(APPEND TURFWISE_APPSTREAM_SCREENSHOTS
    "    <screenshot${_type}>\n      <caption>${_caption}</caption>\n"
    "      <image>${TURFWISE_SCREENSHOT_URL}${_file}</image>\n    </screenshot>\n")
  set(_type "")
endforeach()
string(STRIP "${TURFWISE_APPSTREAM_SCREENSHOTS}" TURFWISE_APPSTREAM_SCREENSHOTS)
set(TURFWISE_APPSTREAM_SCREENSHOTS "    ${TURFWISE_APPSTREAM_SCREENSHOTS}")

set(_pkg ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/metainfo.xml.in ${_pkg}/${TURFWISE_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(packaging/turfwise.1.in ${_pkg}/turfwise.1 @ONLY)
configure_file(packaging/changelog.in ${_pkg}/changelog @ONLY)

# Manual pages and the changelog are compressed as Debian wants them: gzip -9n, no
# name or time inside, so the same sources give the same package.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${_pkg}/turfwise-cli.1
  COMMAND turfwise-cli --help > ${_pkg}/turfwise-cli.help
  COMMAND ${CMAKE_COMMAND} -DHELP=${_pkg}/turfwise-cli.help -DOUT=${_pkg}/turfwise-cli.1
          -DNAME=TURFWISE-CLI "-DSUMMARY=exports, reports, backups and checks of a Turfwise data folder"
          -DVERSION=${PROJECT_VERSION} -DDATE=${TURFWISE_RELEASE_DATE} -DSEE_ALSO=turfwise
          -P ${CMAKE_SOURCE_DIR}/packaging/HelpToMan.cmake
  DEPENDS turfwise-cli ${CMAKE_SOURCE_DIR}/packaging/HelpToMan.cmake
  COMMENT "Writing the manual page of turfwise-cli from its --help")
set(_gzipped)
foreach(_file turfwise.1 turfwise-cli.1 changelog)
  add_custom_command(OUTPUT ${_pkg}/${_file}.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${_pkg}/${_file} > ${_pkg}/${_file}.gz
    DEPENDS ${_pkg}/${_file})
  list(APPEND _gzipped ${_pkg}/${_file}.gz)
endforeach()
add_custom_target(turfwise-packaging ALL DEPENDS ${_gzipped})

install(TARGETS turfwise turfwise-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/turfwise)
install(FILES packaging/turfwise.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg}/${TURFWISE_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(_size 16 22 24 32 48 64 128 256)
  install(FILES packaging/icons/${_size}x${_size}/turfwise.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
install(FILES packaging/icons/scalable/turfwise.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_pkg}/turfwise.1.gz ${_pkg}/turfwise-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${_pkg}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/turfwise)

# Installing (and so packaging) takes what is built and builds nothing: the package test
# packs this tree's binaries while other tests run from them.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The package: turfwise_<version>_<arch>.deb, its dependencies found from the shared
# libraries it links. The Qt plugins it loads are named: SQLite (the database file) and
# the platform plugins (a window); the PostgreSQL driver only for a shared database.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME turfwise)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quillmoor <${TURFWISE_SUPPORT_EMAIL}>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TURFWISE_WEB_ADDRESS}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "accounts, invoices and equipment of a lawn-care business")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A desktop program for the owner of a small lawn-care and landscaping
business: customer accounts, invoices printed as statements, payments
received, a monthly billing run, an equipment inventory with maintenance
dates, employee records, list reports and datasheets. The records live in
one SQLite file in the owner's data folder (~/Turfwise), or in a
PostgreSQL database shared by several computers.
.
turfwise-cli exports, reports, imports, bills and backs up from a terminal.")
include(CPack)
