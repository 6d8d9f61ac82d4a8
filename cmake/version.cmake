# The release number has one home: project(ionpred VERSION ...) in the top-level
# CMakeLists.txt. This writes it into <ionpred/version.hpp> in the build tree, which the
# programs and the library include, and which is installed with the public headers.
set(IONPRED_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated/include)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.hpp.in
               ${IONPRED_GENERATED_INCLUDE_DIR}/ionpred/version.hpp @ONLY)
