/*
 * Wraps the system's dynamic loader: a failed opening becomes an OutputError, while a failed
 * symbol lookup is left to the caller as null.
 */
#include "batch/shared_library.hpp"

#include <dlfcn.h>

#include "batch/command_errors.hpp"

namespace ionpred::batch {

void* open_shared_library(const char* name, const std::string& failure) {
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // Read before any other loader call can replace the message.
    const char* reason = dlerror();
    throw OutputError(failure + name + " cannot be loaded" +
                      (reason ? std::string(": ") + reason : ""));
  }
  return library;
}

void* shared_library_symbol(void* library, const char* name) {
  return dlsym(library, name);
}

}  // namespace ionpred::batch
