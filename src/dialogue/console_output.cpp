#include "dialogue/console_output.hpp"

#include "common/error_codes.hpp"
#include "common/run_time_error.hpp"

namespace ionpred::console {

using namespace detail;

namespace {

// The one console of the program. Null streams stand for stdin and stdout.
struct Console {
  std::FILE* input = nullptr;
  std::FILE* output = nullptr;
  bool terminals = false;
  bool line_open = false;
  bool line_continues = false;
};

Console console;

std::FILE* output_stream() {
  return console.output != nullptr ? console.output : stdout;
}

// Ends the program when the output stream has failed.
void check_output(std::FILE* out) {
  if (std::ferror(out)) {
    throw RunTimeError(ERR_CONSOLE_WRITE, "WRITE", "CON", "console output could not be written");
  }
}

}  // namespace

void console_attach(std::FILE* input, std::FILE* output, bool terminals) {
  console = Console{input, output, terminals, false, false};
}

bool console_finish() {
  std::FILE* const out = output_stream();
  if (console.line_open) std::fputc('\n', out);
  console.line_open = false;
  console.line_continues = false;
  return std::fflush(out) == 0 && !std::ferror(out);
}

void write_record(std::string_view text, bool stay_on_line) {
  std::FILE* const out = output_stream();

  // A new line: the control character goes, and the line end owed by the last one comes.
  if (!console.line_continues) {
    if (!text.empty()) text.remove_prefix(1);
    if (console.line_open) std::fputc('\n', out);
  }

  // The rest as it stands; its own line end is owed from now on.
  std::fwrite(text.data(), 1, text.size(), out);
  console.line_open = true;
  console.line_continues = stay_on_line;
  check_output(out);
}

std::FILE* console_input() {
  return console.input != nullptr ? console.input : stdin;
}

void console_read_begins() {
  std::FILE* const out = output_stream();
  std::fflush(out);
  check_output(out);
  if (console.terminals) console.line_continues = false;
}

void console_line_taken() {
  if (console.terminals) console.line_open = false;
}

}  // namespace ionpred::console
