# A cross build for 64-bit ARM Linux with Debian's cross compiler (package
# g++-aarch64-linux-gnu), whose C and C++ libraries for the target are in /usr/aarch64-linux-gnu.
# The programs and tests run on this machine under user-mode QEMU (package qemu-user or
# qemu-user-static), which takes the target's libraries from there too, so ctest runs them as
# it runs native ones. With nothing else of the target installed, only a core-only build
# (IONPRED_CORE_ONLY) configures; tools/check-cross does one:
#
#   cmake -S . -B build-cross -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DIONPRED_CORE_ONLY=ON -DIONPRED_GTEST_SOURCE_DIR=/usr/src/googletest
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(IONPRED_TARGET_ROOT /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${IONPRED_TARGET_ROOT})
# Programs that the build runs are this machine's; libraries, headers and packages the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without QEMU the build still works; its programs and tests then cannot run here.
find_program(IONPRED_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(IONPRED_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${IONPRED_QEMU_AARCH64} -L ${IONPRED_TARGET_ROOT})
endif()
