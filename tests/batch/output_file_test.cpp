// The output file of a command: written under a temporary name, named on success only, and
// devices written as they are.
#include "batch/output_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Reads through the stream buffer, so line ends and spaces come back as they are. A file that
// cannot be opened gives an empty string, which fails every comparison made here, since the
// expected texts are not empty.
std::string text_of(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lists every entry, so a temporary file left behind shows up as an extra name. The order of a
// directory listing is unspecified: sort the result before comparing more than one name.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Removing the folder first clears what an earlier run left, which would otherwise spoil the
// checks on names and old contents. Tests need different names, as a second call with the same
// name deletes the first folder.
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
    // The inner block ends the life of the OutputFile without a commit, so the checks below see
    // what its destructor leaves.
    OutputFile output(path.string());
    EXPECT_NE(output.write_path(), path.string());
    std::ofstream(output.write_path()) << "half a table";
  }
  EXPECT_EQ(text_of(path), "previous\n");
  // One name only: the half-written temporary file is gone as well.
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
    // Checked while the OutputFile still exists, so it is the commit that puts the file in place,
    // not the destructor.
    EXPECT_EQ(text_of(path), "the table\n");
    // The permissions of a file created in the usual way, not the owner-only ones of a
    // temporary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022, for example, this expects 0666 & ~022 = 0644.
    EXPECT_EQ(static_cast<unsigned>(fs::status(path).permissions()), 0666u & ~mask);
  }
  // Exactly the two final names may remain after both rounds, with no temporary file beside them.
  std::vector<std::string> names = names_in(folder);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"new.csv", "old.csv"}));
}

// A file of the given mode with the given text.
void make_file(const fs::path& path, const std::string& text, unsigned mode) {
  // The text goes in before the mode is set, so that a read-only mode such as 0444 cannot block
  // the writing. Setting the mode explicitly also makes it independent of the umask.
  std::ofstream(path) << text;
  fs::permissions(path, fs::perms(mode));
}

TEST(OutputFile, AReplacedFileKeepsItsPermissions) {
  const fs::path folder = fresh_folder("output-mode");
  // Narrower than the usual mode, with execute bits, and read-only: the last shows that a file
  // which its owner may not write to is still replaced.
  for (const unsigned mode : {0600u, 0640u, 0755u, 0444u}) {
    SCOPED_TRACE(::testing::Message() << std::oct << mode);
    const fs::path path = folder / "table.csv";
    // Each round starts from a new file, so its mode comes from make_file and not from the round
    // before.
    fs::remove(path);
    make_file(path, "previous\n", mode);
    OutputFile output(path.string());
    std::ofstream(output.write_path()) << "the table\n";
    output.commit();
    EXPECT_EQ(text_of(path), "the table\n");
    EXPECT_EQ(static_cast<unsigned>(fs::status(path).permissions()), mode);
  }
}

TEST(OutputFile, AReplacedFileKeepsItsOwnerWherePermitted) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another user";
  constexpr uid_t kNobody = 65534;
  const fs::path folder = fresh_folder("output-owner");
  const fs::path path = folder / "table.csv";
  make_file(path, "previous\n", 0644);
  // The ids are passed as numbers, so no account with that id has to exist.
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  OutputFile output(path.string());
  std::ofstream(output.write_path()) << "the table\n";
  output.commit();
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kNobody);
  EXPECT_EQ(status.st_gid, kNobody);
}

TEST(OutputFile, ASymbolicLinkStaysAndItsTargetIsReplaced) {
  struct LinkCase {
    const char* why;
    // Stored as given and resolved from the folder of the link, not from the working directory of
    // the test.
    std::string link_text;  // what the link holds
    bool target_exists;
  };
  const LinkCase cases[] = {
      {"relative link", "target.csv", true},
      {"link into a sub-folder", "sub/target.csv", true},
      {"link to a file not made yet", "target.csv", false},
      {"link to a link", "hop", true},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.why);
    const fs::path folder = fresh_folder("output-link");
    fs::create_directory(folder / "sub");
    // An empty middle part adds nothing to the path, so the other cases get folder/target.csv.
    const fs::path target = folder / (c.link_text == "sub/target.csv" ? "sub" : "") / "target.csv";
    if (c.target_exists) make_file(target, "previous\n", 0600);
    // Makes a chain of two: link.csv points to hop, and hop to target.csv. Following one link only
    // would replace hop and leave the target with its old text.
    if (c.link_text == "hop") fs::create_symlink("target.csv", folder / "hop");
    // A symbolic link can be made before its target exists, which the case of a file not made yet
    // relies on.
    fs::create_symlink(c.link_text, folder / "link.csv");
    OutputFile output((folder / "link.csv").string());
    std::ofstream(output.write_path()) << "the table\n";
    output.commit();
    EXPECT_TRUE(fs::is_symlink(folder / "link.csv"));
    EXPECT_EQ(fs::read_symlink(folder / "link.csv").string(), c.link_text);
    EXPECT_EQ(text_of(target), "the table\n");
    // A target that did not exist has no earlier mode to keep.
    if (c.target_exists) {
      EXPECT_EQ(static_cast<unsigned>(fs::status(target).permissions()), 0600u);
    }
  }
}

TEST(OutputFile, ALinkLoopIsAnOutputError) {
  const fs::path folder = fresh_folder("output-loop");
  fs::create_symlink("b", folder / "a");
  fs::create_symlink("a", folder / "b");
  // Following a leads to b and back to a without end. The error has to come from the constructor,
  // before anything is written.
  EXPECT_THROW(OutputFile((folder / "a").string()), OutputError);
}

TEST(OutputFile, TheLongestNameTheDirectoryTakesWillDo) {
  const fs::path folder = fresh_folder("output-long-name");
  // Many file systems limit a name to 255 bytes. There, a temporary name made by adding characters
  // to the 255-character one could not be created.
  for (const std::size_t length : {std::size_t{249}, std::size_t{255}}) {
    SCOPED_TRACE(length);
    const fs::path path = folder / std::string(length, 'a');
    OutputFile output(path.string());
    // The temporary file stands in the folder of the final one, since a rename works only within
    // one file system.
    EXPECT_EQ(fs::path(output.write_path()).parent_path(), folder);
    std::ofstream(output.write_path()) << "the table\n";
    output.commit();
    EXPECT_EQ(text_of(path), "the table\n");
  }
}

// Replacing gives the name a new file: another hard link keeps the old contents.
TEST(OutputFile, AnotherHardLinkKeepsTheOldContents) {
  const fs::path folder = fresh_folder("output-hard-link");
  make_file(folder / "table.csv", "previous\n", 0644);
  // Both names now refer to one file, so writing into it in place would change the text under
  // other.csv too.
  fs::create_hard_link(folder / "table.csv", folder / "other.csv");
  OutputFile output((folder / "table.csv").string());
  std::ofstream(output.write_path()) << "the table\n";
  output.commit();
  EXPECT_EQ(text_of(folder / "table.csv"), "the table\n");
  EXPECT_EQ(text_of(folder / "other.csv"), "previous\n");
}

TEST(OutputFile, AnInputIsNeverOverwrittenByAnyName) {
  const fs::path folder = fresh_folder("output-input");
  const fs::path input = folder / "URSI16.ASC";
  make_file(input, "coefficients\n", 0644);
  fs::create_symlink("URSI16.ASC", folder / "alias");
  fs::create_hard_link(input, folder / "hard");
  // The first input does not exist. It stands before the real one, so an absent entry must neither
  // raise another error nor end the search.
  const std::vector<std::string> inputs = {(folder / "URSI15.ASC").string(), input.string()};
  // The same path, a symbolic link and a hard link. Comparing path texts would catch only the
  // first; the other two need the files themselves compared.
  for (const char* name : {"URSI16.ASC", "alias", "hard"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(OutputFile((folder / name).string(), inputs), UsageError);
    EXPECT_EQ(text_of(input), "coefficients\n");
  }
  // Another file beside it, and an input not there, are no matter.
  EXPECT_NO_THROW(OutputFile((folder / "URSI15.ASC").string(), {input.string()}));
}

TEST(OutputFile, DevicesAreWrittenDirectly) {
  OutputFile output("/dev/null");
  EXPECT_EQ(output.write_path(), "/dev/null");
  output.commit();
  // A commit that renamed a file over the device would, when run by the superuser, leave a regular
  // file here.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(OutputFile, AFolderThatCannotHoldTheFileIsAnOutputError) {
  // The constructor itself throws, so a command learns of a bad output folder before it has a
  // table to write.
  EXPECT_THROW(OutputFile("/nonexistent/folder/table.csv"), OutputError);
}

}  // namespace
