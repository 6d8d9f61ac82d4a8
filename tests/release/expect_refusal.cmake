# Runs check_release_files.cmake on files that disagree, and fails unless it fails too, with
# the expected message.
#
#   cmake -DVERSION=... -DCHANGELOG=... -DCITATION=... -DEXPECT=text -P expect_refusal.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DVERSION=${VERSION} -DCHANGELOG=${CHANGELOG} -DCITATION=${CITATION}
          -P ${CMAKE_CURRENT_LIST_DIR}/check_release_files.cmake
  RESULT_VARIABLE _status
  OUTPUT_VARIABLE _output
  ERROR_VARIABLE _output)
# CMake indents and may wrap an error message: compare with the blanks closed up.
string(REGEX REPLACE "[ \n]+" " " _flat "${_output}")
string(FIND "${_flat}" "${EXPECT}" _at)
if(_status EQUAL 0)
  message(FATAL_ERROR "the check accepted files that disagree:\n${_output}")
elseif(_at EQUAL -1)
  message(FATAL_ERROR "the check failed without saying \"${EXPECT}\":\n${_output}")
endif()
message(STATUS "refused as expected: ${EXPECT}")
