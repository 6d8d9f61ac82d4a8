/*
 * Runs the console program through the shell with its standard streams redirected to scratch
 * files, then reads the two output files back into a ProgramRun. A run leaves no files behind,
 * while folders made by empty_directory stay until the next call with the same name.
 */
#include "run_program.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path scratch_directory() {
  const auto path = std::filesystem::path(IONPRED_TEST_SCRATCH);
  std::filesystem::create_directories(path);
  return path;
}

}  // namespace

std::string demo_directory() { return IONPRED_DEMO_DIR; }

std::string empty_directory(const std::string& name) {
  const auto path = scratch_directory() / name;
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path.string();
}

ProgramRun run_ionpred(const std::string& input, const std::string& directory) {
  static int serial = 0;
  // The process id separates test processes running at once, the counter the runs within one.
  const auto base = scratch_directory() / ("run-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(serial++));
  const auto in_path = base.string() + ".in";
  const auto out_path = base.string() + ".out";
  const auto err_path = base.string() + ".err";
  // The temporary stream closes at the end of this statement, so the input is on disk before the
  // shell opens it.
  std::ofstream(in_path, std::ios::binary) << input;

  // The redirections are opened after the cd, so the scratch paths must be absolute.
  const std::string command = "cd '" + directory + "' && '" + IONPRED_EXE + "' < '" + in_path +
                              "' > '" + out_path + "' 2> '" + err_path + "'";
  const int raw = std::system(command.c_str());
  ProgramRun run{read_file(out_path), read_file(err_path),
                 WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
  std::filesystem::remove(in_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return run;
}

// "a\n\nb" gives "a", "" and "b"; "a\n" gives just "a", and an empty text no lines.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
