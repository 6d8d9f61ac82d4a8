// IONPRED_API marks what the shared library libionpred.so exports: the public classes and
// functions of these headers. Everything else in the library is hidden.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define IONPRED_API __attribute__((visibility("default")))
#else
#define IONPRED_API
#endif
