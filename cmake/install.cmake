# What `cmake --install` puts where, and the files that let other projects use the library:
#
#   bin/                          ionpred and ionpred-map
#   include/ionpred/              the public headers and the generated version.hpp
#   lib*/libionpred.a             the static library
#   lib*/libionpred.so.0          the shared library (libionpred.so links to it)
#   lib*/cmake/ionpred/           find_package(ionpred) -> ionpred::ionpred, ionpred::shared
#   lib*/pkgconfig/ionpred.pc     pkg-config --cflags --libs ionpred
#   share/ionpred/demo/           the demonstration coefficient files URSI11.ASC .. URSI22.ASC
#   share/doc/ionpred/            README.md
#   share/man/man1/               ionpred(1), ionpred-map(1)
#
# lib* is CMAKE_INSTALL_LIBDIR, which GNUInstallDirs chooses for the prefix the build is
# configured with: on Debian lib/<multiarch> (lib/x86_64-linux-gnu) for /usr, as the packages
# are built, and lib for any other prefix. `cmake --install --prefix` keeps that choice.
#
# Three components: runtime (the programs, their manual pages, the demonstration set and the
# README), library (the shared library's run-time files) and development (static library,
# link name of the shared one, headers, CMake package, pkg-config file). A plain
# `cmake --install` installs all three; the Debian packages (packaging.cmake) are made from them.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(IONPRED_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ionpred)
set(IONPRED_INSTALL_DEMODIR ${CMAKE_INSTALL_DATADIR}/ionpred/demo)

# The library is ionpred::ionpred (static) and ionpred::shared to its users, in this build
# tree as when installed.
set_target_properties(ionpred-static PROPERTIES EXPORT_NAME ionpred)
set_target_properties(ionpred-shared PROPERTIES EXPORT_NAME shared)
add_library(ionpred::ionpred ALIAS ionpred-static)
add_library(ionpred::shared ALIAS ionpred-shared)

# Programs (the console program alone in a core-only build).
set(_ionpred_installed_programs ionpred)
if(NOT IONPRED_CORE_ONLY)
  list(APPEND _ionpred_installed_programs ionpred-map)
endif()
install(TARGETS ${_ionpred_installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT runtime)

# Libraries, public headers and the CMake package. The shared library's run-time files
# (libionpred.so.0) form a component of their own; the development component has the rest.
install(TARGETS ionpred-static ionpred-shared EXPORT ionpredTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
                NAMELINK_COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# A stripped installation (cmake --install --strip, and the Debian package) strips the
# programs; the archive keeps its symbols and loses only its debugging information.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:ionpred-static>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
" COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ionpred
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT development
        FILES_MATCHING PATTERN "*.hpp")
install(FILES ${IONPRED_GENERATED_INCLUDE_DIR}/ionpred/version.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ionpred COMPONENT development)

# The library needs threads and nothing else: the CMake package finds them again for its
# users, and a static link through pkg-config (pkg-config --static) adds their flags.
set(IONPRED_PC_LIBS_PRIVATE "${CMAKE_THREAD_LIBS_INIT}")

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
# `pkg-config --libs` links the shared library; for a prefix outside the loader's path (any
# but /usr and /usr/local) it also gives the run-time path, so that the program runs.
set(_ionpred_pc ${PROJECT_BINARY_DIR}/package/ionpred.pc)
install(CODE "
  set(IONPRED_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(IONPRED_PC_RPATH)
  if(NOT IONPRED_PC_PREFIX MATCHES \"^/usr(/local)?/?\$\")
    set(IONPRED_PC_RPATH \" -Wl,-rpath,\\\${libdir}\")
  endif()
  set(IONPRED_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(IONPRED_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(IONPRED_PC_DEMODIR \"${IONPRED_INSTALL_DEMODIR}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(PROJECT_DESCRIPTION \"${PROJECT_DESCRIPTION}\")
  set(IONPRED_PC_LIBS_PRIVATE \"${IONPRED_PC_LIBS_PRIVATE}\")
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
set(_ionpred_man_pages ${_ionpred_installed_programs})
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

# The checks of the manual pages run Python and ionpred-map, which a core-only build leaves out.
if(IONPRED_BUILD_TESTS AND NOT IONPRED_CORE_ONLY)
  add_subdirectory(tests/install)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/packaging.cmake)
