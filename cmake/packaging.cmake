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
#
# Every package installs /usr/share/doc/<package>/copyright, Debian's machine-readable form of
# LICENSE. Whoever publishes the packages sets the maintainer and, once the project has a
# public repository, its address, at configure time:
#
#   cmake -S . -B build-pkg -G Ninja -DCMAKE_INSTALL_PREFIX=/usr \
#         -DIONPRED_PACKAGE_MAINTAINER="Name <address>" -DIONPRED_REPOSITORY_URL=https://...
set(IONPRED_PACKAGE_MAINTAINER "ionpred maintainers"
    CACHE STRING "Maintainer field of the Debian packages, as Name <address>")
# Build folders configured before this default keep the old placeholder address in their cache.
if(IONPRED_PACKAGE_MAINTAINER STREQUAL "ionpred developers <ionpred@example.org>")
  set_property(CACHE IONPRED_PACKAGE_MAINTAINER PROPERTY VALUE "ionpred maintainers")
endif()

# The repository's address has one home, repository-code in CITATION.cff, which a non-empty
# IONPRED_REPOSITORY_URL overrides. While the project has no public address, the packages name
# none.
set(IONPRED_REPOSITORY_URL "" CACHE STRING
    "Address of the public source repository, for the packages (default: CITATION.cff's)")
set(_ionpred_repository "${IONPRED_REPOSITORY_URL}")
if(NOT _ionpred_repository)
  file(STRINGS ${PROJECT_SOURCE_DIR}/CITATION.cff _ionpred_repository REGEX "^repository-code:")
  string(REGEX REPLACE "^repository-code: *\"?([^\"]*)\"? *$" "\\1" _ionpred_repository
         "${_ionpred_repository}")
endif()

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
grid and plotting tool ionpred-map (CSV, JSON lines, NetCDF, SVG, PNG, PDF)")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ionpred)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION science)
# The coastlines of ionpred-map's world maps; without them the map says so. The libraries that
# ionpred-map opens when it first needs them are not seen by dpkg-shlibdeps: librsvg and cairo
# to write PNG and PDF, NetCDF and HDF5 to write and read NetCDF files (the versions that
# dpkg-shlibdeps gives for the functions it calls).
set(_ionpred_runtime_holds "This package holds ${_ionpred_programs},\n\
their manual pages, and a synthetic demonstration set of the monthly foF2\n\
coefficient files (for trying the programs, not for forecasting).")
# A core-only build has the console program alone, which opens no such libraries.
if(IONPRED_CORE_ONLY)
  set(_ionpred_runtime_holds "This package holds the interactive console program ionpred, its\n\
manual page, and a synthetic demonstration set of the monthly foF2\n\
coefficient files (for trying the program, not for forecasting).")
else()
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS gmt-gshhg-low)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS
      "librsvg2-2 (>= 2.52), libcairo2, libnetcdf19 (>= 4.0.1), libhdf5-103-1, tzdata")
endif()
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "${PROJECT_DESCRIPTION}\n\
${_ionpred_about}\n\
\n\
${_ionpred_runtime_holds}")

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

# The copyright file, made from LICENSE: its "Copyright (c)" line gives the Copyright field,
# the permission text after it the licence text, each line indented by one space and an
# empty line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _ionpred_license)
if(NOT _ionpred_license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n(.*)$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\"")
endif()
set(IONPRED_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" _ionpred_license)
string(REPLACE "\n\n" "\n.\n" _ionpred_license "${_ionpred_license}")
string(REPLACE "\n" "\n " IONPRED_LICENSE_TEXT " ${_ionpred_license}")
set(IONPRED_COPYRIGHT_SOURCE)
if(_ionpred_repository)
  set(IONPRED_COPYRIGHT_SOURCE "\nSource: ${_ionpred_repository}")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${_ionpred_repository}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${PROJECT_BINARY_DIR}/package/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT runtime)
foreach(_component IN ITEMS library development)
  string(TOUPPER ${_component} _upper)
  install(FILES ${PROJECT_BINARY_DIR}/package/copyright
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${_upper}_PACKAGE_NAME}
          COMPONENT ${_component})
endforeach()

# python3-ionpred: the Python package (component python of python/CMakeLists.txt), when it is
# built. The extension module is built for one release of Debian's python3.
if(IONPRED_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-ionpred)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\1" _ionpred_python_major "${IONPRED_PYTHON_VERSION}")
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" _ionpred_python_minor "${IONPRED_PYTHON_VERSION}")
  math(EXPR _ionpred_python_next "${_ionpred_python_minor} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${IONPRED_PYTHON_VERSION}~), python3 (<< ${_ionpred_python_major}.${_ionpred_python_next}), python3-numpy, python3-xarray")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-netcdf4")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-dask, python3-distributed, python3-matplotlib")
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION "${PROJECT_DESCRIPTION} (Python 3 package)\n\
${_ionpred_about}\n\
\n\
This package holds the Python 3 package ionpred: numpy arrays in, xarray\n\
Datasets with CF attributes out, the same numbers as the C++ library, with\n\
the synthetic demonstration coefficients as package data; ionpred.dask\n\
spreads large grids over a dask.distributed cluster.")
  install(FILES ${PROJECT_BINARY_DIR}/package/copyright
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/python3-ionpred COMPONENT python)
endif()

include(CPack)
