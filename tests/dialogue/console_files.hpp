// A console attached to temporary files, for the tests of records and reads: the input
// file holds a given text, the output file collects what the console writes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dialogue/console_output.hpp"
#include "dialogue/free_form_input.hpp"

using namespace ionpred::console;
using namespace ionpred::detail;

class ConsoleFiles {
 public:
  // Given:    input      the text the reads will take
  //           terminals  the mode the console is attached in
  explicit ConsoleFiles(std::string_view input, bool terminals = false)
      : input_(std::tmpfile()), output_(std::tmpfile()) {
    if (input_ == nullptr || output_ == nullptr) throw std::runtime_error("no temporary file");
    std::fwrite(input.data(), 1, input.size(), input_);
    std::rewind(input_);
    console_attach(input_, output_, terminals);
  }

  ~ConsoleFiles() {
    console_attach(nullptr, nullptr, false);
    std::fclose(input_);
    std::fclose(output_);
  }

  ConsoleFiles(const ConsoleFiles&) = delete;
  ConsoleFiles& operator=(const ConsoleFiles&) = delete;

  // What has reached the output file itself, without flushing the stream first: text
  // still in the stream's buffer is not part of it.
  std::string written() const {
    std::string text;
    char block[4096];
    off_t offset = 0;
    for (;;) {
      const ssize_t got = pread(fileno(output_), block, sizeof block, offset);
      if (got <= 0) return text;
      text.append(block, static_cast<std::size_t>(got));
      offset += got;
    }
  }

  // Everything written so far, after flushing the stream.
  std::string output() const {
    std::fflush(output_);
    return written();
  }

 private:
  std::FILE* input_;
  std::FILE* output_;
};

// The three reads of the console, each into a scratch variable, for tests that hold for all.
struct ReadKind {
  const char* name;
  void (*read)();
};

inline const ReadKind kReadKinds[] = {
    {"integer",
     [] {
       std::int16_t v = 0;
       read_int16(v);
     }},
    {"real",
     [] {
       float v = 0.0f;
       read_single(v);
     }},
    {"reply", [] { read_answer(); }},
};
