# Checks that the three places that name the latest release agree:
#
#   VERSION     the project version, project(ionpred VERSION ...) in CMakeLists.txt
#   CHANGELOG   CHANGELOG.md: its first section is "## [Unreleased]", the next one the
#               latest release, "## [MAJOR.MINOR.PATCH] - YYYY-MM-DD"; older releases follow,
#               each below the one before
#   CITATION    CITATION.cff: version and date-released are those of the latest release
#
#   cmake -DVERSION=0.1.0 -DCHANGELOG=CHANGELOG.md -DCITATION=CITATION.cff \
#         -P check_release_files.cmake
#
# Ends with an error that names the first disagreement; otherwise prints
# "release files agree: VERSION (DATE)".
cmake_minimum_required(VERSION 3.25)
foreach(_input VERSION CHANGELOG CITATION)
  if(NOT DEFINED ${_input})
    message(FATAL_ERROR "check_release_files.cmake needs -D${_input}=...")
  endif()
endforeach()
get_filename_component(_changelog_name "${CHANGELOG}" NAME)
get_filename_component(_citation_name "${CITATION}" NAME)

# The changelog's sections, in order.
file(STRINGS "${CHANGELOG}" _sections REGEX "^## ")
if(NOT _sections)
  message(FATAL_ERROR "${_changelog_name} has no sections")
endif()
list(POP_FRONT _sections _first)
if(NOT _first STREQUAL "## [Unreleased]")
  message(FATAL_ERROR "${_changelog_name} begins with \"${_first}\", not \"## [Unreleased]\"")
endif()
set(_release_pattern "^## \\[([0-9]+\\.[0-9]+\\.[0-9]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
set(_latest)
set(_previous)
foreach(_section IN LISTS _sections)
  if(NOT _section MATCHES "${_release_pattern}")
    message(FATAL_ERROR "${_changelog_name}: the section \"${_section}\" is not a release "
                        "written \"## [MAJOR.MINOR.PATCH] - YYYY-MM-DD\"")
  endif()
  if(NOT _latest)
    set(_latest ${CMAKE_MATCH_1})
    set(_latest_date ${CMAKE_MATCH_2})
  elseif(NOT CMAKE_MATCH_1 VERSION_LESS _previous)
    message(FATAL_ERROR "${_changelog_name}: release ${CMAKE_MATCH_1} stands below release "
                        "${_previous}; the newest release comes first")
  endif()
  set(_previous ${CMAKE_MATCH_1})
endforeach()
if(NOT _latest)
  message(FATAL_ERROR "${_changelog_name} has no release under \"## [Unreleased]\"")
endif()
if(NOT _latest STREQUAL VERSION)
  message(FATAL_ERROR "the project version is ${VERSION}, but the latest release of "
                      "${_changelog_name} is ${_latest}")
endif()

# The citation file's top-level keys version and date-released, quoted or not.
function(citation_value key out)
  file(STRINGS "${CITATION}" _lines REGEX "^${key}:")
  list(LENGTH _lines _count)
  if(NOT _count EQUAL 1)
    message(FATAL_ERROR "${_citation_name} has ${_count} lines \"${key}:\", not one")
  endif()
  string(REGEX REPLACE "^${key}: *\"?([^\"]*)\"? *$" "\\1" _value "${_lines}")
  set(${out} "${_value}" PARENT_SCOPE)
endfunction()
citation_value(version _cited)
citation_value(date-released _cited_date)
if(NOT _cited STREQUAL VERSION)
  message(FATAL_ERROR "the project version is ${VERSION}, but ${_citation_name} names "
                      "version ${_cited}")
endif()
if(NOT _cited_date STREQUAL _latest_date)
  message(FATAL_ERROR "${_citation_name} gives ${_cited_date} as the release date of "
                      "${VERSION}, ${_changelog_name} ${_latest_date}")
endif()
message(STATUS "release files agree: ${VERSION} (${_latest_date})")
