// Shared libraries that ionpred-map opens by name when it first needs them (the renderer of
// PNG and PDF pictures, NetCDF and HDF5), so that a run which does not use them does not load
// them and the libraries beneath them.
#pragma once

#include <string>

namespace ionpred::batch {

// Opens a shared library for the rest of the run, its symbols bound at once and kept to it.
//
// Given:    name      the library's file name as the system's loader finds it ("libcairo.so.2")
//           failure   the start of the message if it cannot be loaded ("cannot use NetCDF: ")
// Returns:  the library's handle, never null
// Throws OutputError: failure + "<name> cannot be loaded: <the loader's reason>".
void* open_shared_library(const char* name, const std::string& failure);

// The address of a function or variable of an opened library, or of one beneath it.
//
// Given:    library   a handle of open_shared_library
//           name      the symbol's name
// Returns:  its address, or null when there is none
void* shared_library_symbol(void* library, const char* name);

}  // namespace ionpred::batch
