# What `cmake --install` puts where, and the files that let other projects use the library:
#
#   bin/                          ionpred, and ionpred-map when it is built
#   include/ionpred/              the public headers and the generated version.hpp
#   lib*/libionpred.a             the static library
#   lib*/cmake/ionpred/           find_package(ionpred) -> target ionpred::ionpred
#   lib*/pkgconfig/ionpred.pc     pkg-config --cflags --libs ionpred
#   share/ionpred/demo/           the demonstration coefficient files URSI11.ASC .. URSI22.ASC
#   share/doc/ionpred/            README.md
#   share/man/man1/               ionpred(1), ionpred-map(1)
#
# lib* is CMAKE_INSTALL_LIBDIR, which GNUInstallDirs chooses for the prefix the build is
# configured with: on Debian lib/<multiarch> (lib/x86_64-linux-gnu) for /usr, as the packages
# are built, and lib for any other prefix. `cmake --install --prefix` keeps that choice.
#
# Two components: runtime (the programs, their manual pages, the demonstration set and the
# README) and development (library, headers, CMake package, pkg-config file). A plain
# `cmake --install` installs both; the Debian packages (packaging.cmake) are made from them.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(IONPRED_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ionpred)
set(IONPRED_INSTALL_DEMODIR ${CMAKE_INSTALL_DATADIR}/ionpred/demo)

# Include directories of the library. The source tree's folders serve the build only; an
# installed library offers just <prefix>/include, where <ionpred/...> lives.
get_target_property(_ionpred_include_dirs ionpred_core INTERFACE_INCLUDE_DIRECTORIES)
set(_ionpred_build_include_dirs)
foreach(_dir IN LISTS _ionpred_include_dirs)
  if(_dir MATCHES "^\\$<")
    list(APPEND _ionpred_build_include_dirs "${_dir}")
  else()
    list(APPEND _ionpred_build_include_dirs "$<BUILD_INTERFACE:${_dir}>")
  endif()
endforeach()
set_property(TARGET ionpred_core PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${_ionpred_build_include_dirs})

include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)

# The library is ionpred::ionpred to its users, in this build tree as when installed. The
# public header needs C++20 (std::span), and so do the programs that include it.
set_target_properties(ionpred_core PROPERTIES EXPORT_NAME ionpred)
target_compile_features(ionpred_core INTERFACE cxx_std_20)
add_library(ionpred::ionpred ALIAS ionpred_core)

# Programs.
install(TARGETS ionpred RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
if(TARGET ionpred-map)
  install(TARGETS ionpred-map RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()

# Library, public headers and the CMake package.
install(TARGETS ionpred_core EXPORT ionpredTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# A stripped installation (cmake --install --strip, and the Debian package) strips the
# programs; the archive keeps its symbols and loses only its debugging information.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:ionpred_core>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
" COMPONENT development)
if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/include/ionpred)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ionpred
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
          COMPONENT development
          FILES_MATCHING PATTERN "*.hpp")
endif()
install(FILES ${IONPRED_GENERATED_INCLUDE_DIR}/ionpred/version.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ionpred COMPONENT development)

# Packages that the library's own link dependencies come from (Threads::Threads from
# Threads, netCDF::netcdf from netCDF): the installed CMake package finds them again for its
# users, the pkg-config file requires their modules, and the development package depends on
# their Debian development packages. A static library passes even its private dependencies
# on to the programs that link it. A plain library name (m, dl) goes into the pkg-config
# file as -lNAME.
#
#   CMake package   pkg-config module   Debian package
set(_ionpred_known_dependencies
    "Threads         -                   -"
    "netCDF          netcdf              libnetcdf-dev")
get_target_property(_ionpred_link_libraries ionpred_core LINK_LIBRARIES)
set(_ionpred_packages)
set(IONPRED_PC_EXTRA_LIBS)
foreach(_lib IN LISTS _ionpred_link_libraries)
  if(_lib MATCHES "([A-Za-z0-9_]+)::[A-Za-z0-9_]+")
    list(APPEND _ionpred_packages ${CMAKE_MATCH_1})
  elseif(_lib MATCHES "^[A-Za-z0-9_.+-]+$" AND NOT TARGET ${_lib})
    string(APPEND IONPRED_PC_EXTRA_LIBS " -l${_lib}")
  endif()
endforeach()
list(REMOVE_DUPLICATES _ionpred_packages)
set(IONPRED_CONFIG_DEPENDENCIES)
set(IONPRED_PC_REQUIRES)
set(IONPRED_DEB_DEVELOPMENT_DEPENDS)
foreach(_package IN LISTS _ionpred_packages)
  string(APPEND IONPRED_CONFIG_DEPENDENCIES "find_dependency(${_package})\n")
  set(_row)
  foreach(_known IN LISTS _ionpred_known_dependencies)
    if(_known MATCHES "^${_package} +([^ ]+) +([^ ]+)$")
      set(_row ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
  endforeach()
  if(NOT _row)
    message(WARNING "ionpred links ${_package}, which cmake/install.cmake does not know: add its "
                    "pkg-config module and Debian package to _ionpred_known_dependencies")
    continue()
  endif()
  list(GET _row 0 _module)
  list(GET _row 1 _deb)
  if(NOT _module STREQUAL "-")
    list(APPEND IONPRED_PC_REQUIRES ${_module})
  endif()
  if(NOT _deb STREQUAL "-")
    list(APPEND IONPRED_DEB_DEVELOPMENT_DEPENDS ${_deb})
  endif()
  if(_package STREQUAL "Threads")
    find_package(Threads REQUIRED)
    if(CMAKE_THREAD_LIBS_INIT)
      string(APPEND IONPRED_PC_EXTRA_LIBS " ${CMAKE_THREAD_LIBS_INIT}")
    endif()
  endif()
endforeach()
list(JOIN IONPRED_PC_REQUIRES " " IONPRED_PC_REQUIRES)

install(EXPORT ionpredTargets NAMESPACE ionpred:: DESTINATION ${IONPRED_INSTALL_CMAKEDIR}
        COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ionpredConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/package/ionpredConfig.cmake
                              INSTALL_DESTINATION ${IONPRED_INSTALL_CMAKEDIR}
                              PATH_VARS IONPRED_INSTALL_DEMODIR)
# Before 1.0 a new minor release may change the interface, so only the same minor matches.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/ionpredConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/ionpredConfig.cmake
              ${PROJECT_BINARY_DIR}/package/ionpredConfigVersion.cmake
        DESTINATION ${IONPRED_INSTALL_CMAKEDIR} COMPONENT development)

# pkg-config file. It names absolute directories, so it is written when it is installed,
# for the prefix of that installation (cmake --install --prefix, or the package's /usr).
set(_ionpred_pc ${PROJECT_BINARY_DIR}/package/ionpred.pc)
install(CODE "
  set(IONPRED_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(IONPRED_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(IONPRED_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(IONPRED_PC_DEMODIR \"${IONPRED_INSTALL_DEMODIR}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(PROJECT_DESCRIPTION \"${PROJECT_DESCRIPTION}\")
  set(IONPRED_PC_EXTRA_LIBS \"${IONPRED_PC_EXTRA_LIBS}\")
  set(IONPRED_PC_REQUIRES \"${IONPRED_PC_REQUIRES}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/ionpred.pc.in\" \"${_ionpred_pc}\" @ONLY)
" COMPONENT development)
install(FILES ${_ionpred_pc} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# Demonstration coefficient set with its README, and the project's README.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/demo/ DESTINATION ${IONPRED_INSTALL_DEMODIR}
        COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT runtime)

# Manual pages: written in roff under man/, completed with the version and the demonstration
# folder. The build tree's pages, which tests/install checks, name the folder of the configured
# prefix. The installed pages name the folder of their installation: they are written when
# they are installed, for its prefix (cmake --install --prefix, or the package's /usr), and
# compressed as Debian installs them.
set(_ionpred_man_pages ionpred)
if(TARGET ionpred-map)
  list(APPEND _ionpred_man_pages ionpred-map)
endif()
foreach(_page IN LISTS _ionpred_man_pages)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/man/${_page}.1.in)
    message(WARNING "No manual page man/${_page}.1.in for the program ${_page}")
    list(REMOVE_ITEM _ionpred_man_pages ${_page})
  endif()
endforeach()
# In roff a "-" may print as a hyphen; a path needs the minus sign, "\-".
string(REPLACE "-" "\\-" IONPRED_MAN_DEMODIR "${CMAKE_INSTALL_FULL_DATADIR}/ionpred/demo")
set(IONPRED_MAN_DIR ${PROJECT_BINARY_DIR}/man)
foreach(_page IN LISTS _ionpred_man_pages)
  configure_file(${PROJECT_SOURCE_DIR}/man/${_page}.1.in ${IONPRED_MAN_DIR}/${_page}.1 @ONLY)
  set(_installed ${IONPRED_MAN_DIR}/installed/${_page}.1)
  install(CODE "
    set(IONPRED_MAN_DEMODIR \"${IONPRED_INSTALL_DEMODIR}\")
    cmake_path(ABSOLUTE_PATH IONPRED_MAN_DEMODIR BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\")
    string(REPLACE \"-\" \"\\\\-\" IONPRED_MAN_DEMODIR \"\${IONPRED_MAN_DEMODIR}\")
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/man/${_page}.1.in\" \"${_installed}\" @ONLY)
    execute_process(COMMAND gzip -9nf \"${_installed}\" COMMAND_ERROR_IS_FATAL ANY)
  " COMPONENT runtime)
  install(FILES ${_installed}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
endforeach()

if(IONPRED_BUILD_TESTS)
  add_subdirectory(tests/install)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/packaging.cmake)
