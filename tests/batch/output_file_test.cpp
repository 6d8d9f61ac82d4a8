// The output file of a command: written under a temporary name, named on success only, and
// devices written as they are.
#include "batch/output_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/command_errors.hpp"

using namespace ionpred::batch;

namespace {

namespace fs = std::filesystem;

std::string text_of(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

fs::path fresh_folder(const std::string& name) {
  const fs::path folder = fs::path(IONPRED_TEST_SCRATCH) / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

TEST(OutputFile, AnUncommittedRunLeavesThePreviousFileAsItWas) {
  const fs::path folder = fresh_folder("output-uncommitted");
  const fs::path path = folder / "table.csv";
  std::ofstream(path) << "previous\n";
  {
    OutputFile output(path.string());
    EXPECT_NE(output.write_path(), path.string());
    std::ofstream(output.write_path()) << "half a table";
  }
  EXPECT_EQ(text_of(path), "previous\n");
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"table.csv"});
}

TEST(OutputFile, ACommittedRunReplacesItOrCreatesIt) {
  const fs::path folder = fresh_folder("output-committed");
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "replaces" : "creates");
    const fs::path path = folder / (existed ? "old.csv" : "new.csv");
    if (existed) std::ofstream(path) << "previous\n";
    OutputFile output(path.string());
    std::ofstream(output.write_path()) << "the table\n";
    output.commit();
    EXPECT_EQ(text_of(path), "the table\n");
    // The permissions of a file created in the usual way, not the owner-only ones of a
    // temporary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(static_cast<unsigned>(fs::status(path).permissions()), 0666u & ~mask);
  }
  std::vector<std::string> names = names_in(folder);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"new.csv", "old.csv"}));
}

TEST(OutputFile, DevicesAreWrittenDirectly) {
  OutputFile output("/dev/null");
  EXPECT_EQ(output.write_path(), "/dev/null");
  output.commit();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(OutputFile, AFolderThatCannotHoldTheFileIsAnOutputError) {
  EXPECT_THROW(OutputFile("/nonexistent/folder/table.csv"), OutputError);
}

}  // namespace
