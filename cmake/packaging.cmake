# The Debian packages, made by `cpack -G DEB` in the build folder from the two install
# components of install.cmake, for /usr:
#
#   ionpred_<version>_<arch>.deb          the programs, manual pages, demonstration set
#   libionpred0_<version>_<arch>.deb      the shared library libionpred.so.0
#   libionpred-dev_<version>_<arch>.deb   static library, headers, CMake package, pkg-config file
#
# The programs' and the shared library's dependencies come from dpkg-shlibdeps (Debian's
# dpkg-dev); the development package depends on libionpred0 and on ionpred (its CMake package
# names the demonstration folder), and on nothing else: the library needs only the C++
# standard library.
set(IONPRED_PACKAGE_MAINTAINER "ionpred developers <ionpred@example.org>"
    CACHE STRING "Maintainer field of the Debian packages: name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ionpred)
set(CPACK_PACKAGE_VENDOR "ionpred developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each package's summary is the first line of its description below. CPackDeb puts the
# general summary in front of that unless the summary is CPack's own default, so it is.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${IONPRED_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Install through DESTDIR with the real prefix /usr, so that the pkg-config file, written
# at install time, names /usr and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime library development)

# Descriptions: the summary line, then the long description wrapped as Debian shows it; an
# empty line starts a paragraph.
set(_ionpred_about "\
ionpred predicts the critical frequencies foE, foF1 and foF2 of the\n\
ionosphere, with the local times of sunrise and sunset, at regular steps\n\
of universal time through one day, for a place on the Earth, a day of a\n\
year and a sunspot number.")

set(_ionpred_programs "the interactive console program ionpred and the batch,\n\
grid and plotting tool ionpred-map (CSV, JSON lines, NetCDF, SVG)")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ionpred)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION science)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "${PROJECT_DESCRIPTION}\n\
${_ionpred_about}\n\
\n\
This package holds ${_ionpred_programs},\n\
their manual pages, and a synthetic demonstration set of the monthly foF2\n\
coefficient files (for trying the programs, not for forecasting).")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libionpred-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "libionpred0 (= ${PROJECT_VERSION}), ionpred (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "${PROJECT_DESCRIPTION} (development files)\n\
${_ionpred_about}\n\
\n\
This package holds the static library libionpred.a, the link to the shared\n\
library, the C++ header <ionpred/predictor.hpp>, a CMake package\n\
(find_package(ionpred), targets ionpred::ionpred and ionpred::shared) and a\n\
pkg-config file (ionpred).")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libionpred0)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "${PROJECT_DESCRIPTION} (shared library)\n\
${_ionpred_about}\n\
\n\
This package holds the shared library libionpred.so.0.")

include(CPack)
