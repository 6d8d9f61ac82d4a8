// What the robustness tests share: the program under test, the demonstration files, the
// worked example's input and the text of a failure report.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_command.hpp"

namespace robustness {

// Input of the worked example: place, year, one day, and a reply that ends the run.
inline const std::string kWorkedExample = "40\n255\n90\n172\n720\n100\nn\n";

// The coefficient file that the worked example reads (day 172 is in June).
inline const std::string kJuneFile = "URSI16.ASC";

inline std::string program() {
  return IONPRED_EXE;
}

inline std::string demo_file(const std::string& name) {
  return std::string(IONPRED_DEMO_DIR) + "/" + name;
}

inline std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_all(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The long inputs: their size (IONPRED_LONG_INPUT_BYTES, 32 MiB unless the environment says
// otherwise; the CI robustness check uses a gibibyte), the most resident memory a program may
// use to read them (without sanitizers), and the block they are generated in.
inline constexpr std::size_t kDefaultLongBytes = 32u << 20;
inline constexpr long kPeakResidentKiB = 16 * 1024;
inline constexpr std::size_t kLongBlock = 64 * 1024;

inline std::size_t long_size() {
  const char* text = std::getenv("IONPRED_LONG_INPUT_BYTES");
  if (text == nullptr || *text == '\0') return kDefaultLongBytes;
  return static_cast<std::size_t>(std::strtoull(text, nullptr, 10));
}

// n copies of one character, as input pieces generated while the program reads.
inline std::vector<InputPiece> run_of(char c, std::size_t n) {
  std::vector<InputPiece> pieces;
  if (n >= kLongBlock) pieces.push_back({std::string(kLongBlock, c), n / kLongBlock});
  if (n % kLongBlock != 0) pieces.push_back({std::string(n % kLongBlock, c), 1});
  return pieces;
}

// A scratch directory with the twelve demonstration files in it.
inline void copy_demo_files(const ScratchDirectory& directory) {
  for (int month = 11; month <= 22; ++month) {
    const std::string name = "URSI" + std::to_string(month) + ".ASC";
    std::filesystem::copy_file(demo_file(name), directory.file(name));
    std::filesystem::permissions(directory.file(name), std::filesystem::perms(0644));
  }
}

// The start of a failure report on standard error, up to its description.
inline std::string report_head(const std::string& code, const std::string& operation,
                               const std::string& unit) {
  return "\nrun-time error " + code + ": " + operation + "(" + unit + ")\n- ";
}

// Text of a child's result for failure messages.
inline std::string describe(const CommandRun& r) {
  std::ostringstream text;
  if (r.hung) {
    text << "hung (killed at the time limit)";
  } else if (r.exited) {
    text << "exit status " << r.status;
  } else {
    text << "ended by signal " << r.signal;
  }
  text << "; " << r.out_bytes << " bytes of output; standard error \"" << r.err << "\"";
  return text.str();
}

}  // namespace robustness
