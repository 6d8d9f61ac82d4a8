// The provenance of the outputs: SHA-256 through OpenSSL, the digests of the demonstration set
// against the bundled files, and the written forms of the metadata.
#include "batch/provenance.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "coefficients/month_coefficient_file.hpp"
#include "ionpred/predictor.hpp"

using namespace ionpred::batch;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes unchanged, which a digest depends on. The stream is a temporary that
// closes at the end of its statement, so the file is complete when the path is returned. A file of
// the same name is overwritten.
std::string write_file(const std::string& name, const std::string& bytes) {
  fs::create_directories(IONPRED_TEST_SCRATCH);
  const std::string path = std::string(IONPRED_TEST_SCRATCH) + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The bytes are a C string, so a case cannot contain a zero byte: the text would end there.
struct DigestCase {
  const char* bytes;
  const char* sha256;
  const char* why;
};

// Reference digests: the test vectors of the SHA-256 standard (FIPS 180-2, appendix B).
const DigestCase kDigests[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "empty file"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", "one block"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1", "two blocks"},
};

TEST(Sha256OfFile, MatchesTheStandardsVectors) {
  for (const DigestCase& c : kDigests) {
    SCOPED_TRACE(c.why);
    // SHA-256 works on blocks of 64 bytes and adds at least 9 bytes of padding. The 3 bytes of
    // "abc" fit one block, while the 56 bytes of the last case make 65 and need a second.
    EXPECT_EQ(sha256_of_file(write_file("digest.bin", c.bytes)), c.sha256);
  }
}

TEST(Sha256OfFile, AMissingFileIsADataError) {
  try {
    sha256_of_file(std::string(IONPRED_TEST_SCRATCH) + "/no-such-file");
    // Reached only if nothing was thrown; without it a silent return would pass the test.
    FAIL() << "no error";
  } catch (const ionpred::DataError& error) {
    EXPECT_EQ(error.code(), "CF001");
  }
}

// When make-demo-coefficients writes a new demonstration set, this names the digests to put
// into kDemonstrationDigests (src/batch/provenance.cpp).
TEST(DemonstrationDigests, MatchTheBundledFiles) {
  for (int month = 1; month <= 12; ++month) {
    const std::string name = ionpred::detail::month_file_name(month);
    SCOPED_TRACE(name);
    const std::string digest = sha256_of_file(std::string(IONPRED_DEMO_DIR) + "/" + name);
    // Months count from 1 and the array from 0, so June, month 6, is entry 5.
    EXPECT_EQ(digest, kDemonstrationDigests[month - 1]);
    EXPECT_TRUE(is_demonstration_digest(month, digest));
    // The remainder wraps the year: 6 gives 7, and 12 gives 1. A digest must therefore match its
    // own month, not just any entry of the table.
    EXPECT_FALSE(is_demonstration_digest(month % 12 + 1, digest));  // another month's file
  }
}

TEST(ProvenanceOf, NamesEachMonthUsedAndWhetherItIsSynthetic) {
  // A folder with the demonstration file of June and a changed copy of July's.
  const fs::path folder = fs::path(IONPRED_TEST_SCRATCH) / "provenance";
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(fs::path(IONPRED_DEMO_DIR) / "URSI16.ASC", folder / "URSI16.ASC");
  std::ifstream in(fs::path(IONPRED_DEMO_DIR) / "URSI17.ASC", std::ios::binary);
  std::string july((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  july[july.size() - 3] = july[july.size() - 3] == '1' ? '2' : '1';  // an exponent digit
  std::ofstream(folder / "URSI17.ASC", std::ios::binary) << july;

  constexpr std::time_t kMidsummer1990 = 645926400;  // 1990-06-21T00:00:00Z
  ionpred::Predictor predictor(folder.string());
  predictor.load_month_of(1990, 172);
  predictor.load_month_of(1990, 190);
  const Provenance both = provenance_of(predictor, {6, 7}, "ionpred-map day", kMidsummer1990);
  ASSERT_EQ(both.files.size(), 2u);
  EXPECT_EQ(both.files[0].name, "URSI16.ASC");
  EXPECT_TRUE(both.files[0].demonstration);
  EXPECT_FALSE(both.files[1].demonstration);
  EXPECT_TRUE(both.synthetic());  // one demonstration file is enough
  EXPECT_EQ(both.created, "1990-06-21T00:00:00Z");
  EXPECT_EQ(both.history(), "1990-06-21T00:00:00Z ionpred-map day");
  EXPECT_EQ(both.digests_text(), "URSI16.ASC:" + std::string(kDemonstrationDigests[5]) +
                                     " URSI17.ASC:" + both.files[1].sha256);
  EXPECT_FALSE(provenance_of(predictor, {7}, "", kMidsummer1990).synthetic());
}

// The digests are those of the bytes read when the months were read: the files may change or
// go afterwards. A month the run has not read has none.
TEST(ProvenanceOf, DigestsTheBytesReadNotTheFileAsItIsNow) {
  const fs::path folder = fs::path(IONPRED_TEST_SCRATCH) / "provenance-read";
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(fs::path(IONPRED_DEMO_DIR) / "URSI16.ASC", folder / "URSI16.ASC");
  ionpred::Predictor predictor(folder.string());
  predictor.load_month_of(1990, 172);
  std::ofstream(folder / "URSI16.ASC", std::ios::binary | std::ios::trunc) << "garbage\n";
  const Provenance overwritten = provenance_of(predictor, {6}, "", 0);
  fs::remove_all(folder);
  const Provenance removed = provenance_of(predictor, {6}, "", 0);
  for (const Provenance& p : {overwritten, removed}) {
    ASSERT_EQ(p.files.size(), 1u);
    EXPECT_EQ(p.files[0].sha256, kDemonstrationDigests[5]);
    EXPECT_TRUE(p.synthetic());
  }
  EXPECT_THROW(provenance_of(predictor, {7}, "", 0), std::logic_error);
}

TEST(Metadata, CsvCommentsAndJsonObjectCarryTheSameKeys) {
  Provenance p;
  // Filled in by hand, so this test needs no coefficient file and checks only the written forms.
  p.files = {{6, "URSI16.ASC", std::string(64, 'a'), true}};
  p.source = "ionpred-map 0.1.0";
  p.created = "1990-06-21T00:00:00Z";
  // Holds quotes and a backslash: the CSV comment keeps them as they are, while JSON has to escape
  // them.
  p.command_line = "ionpred-map day --note \"x\"\\y";
  std::ostringstream csv;
  write_csv_metadata(p, csv);
  EXPECT_EQ(csv.str(),
            "# source: ionpred-map 0.1.0\n"
            "# date_created: 1990-06-21T00:00:00Z\n"
            "# history: 1990-06-21T00:00:00Z ionpred-map day --note \"x\"\\y\n"
            "# license: MIT\n"
            "# coefficients_synthetic: true\n"
            "# coefficients_sha256: URSI16.ASC:" +
                std::string(64, 'a') + "\n");
  // Quotes and backslashes of the command line escaped.
  EXPECT_EQ(
      json_metadata_line(p),
      "{\"metadata\":{\"source\":\"ionpred-map 0.1.0\",\"date_created\":\"1990-06-21T00:00:00Z\","
      "\"history\":\"1990-06-21T00:00:00Z ionpred-map day --note \\\"x\\\"\\\\y\","
      "\"license\":\"MIT\",\"coefficients_synthetic\":true,\"coefficients_sha256\":{"
      "\"URSI16.ASC\":\"" +
          std::string(64, 'a') + "\"}}}\n");
  // A tab has a short escape of its own; the control character 1 has none and takes the four-digit
  // form.
  EXPECT_EQ(json_string("a\tb\x01"), "\"a\\tb\\u0001\"");
}

struct EscapeCase {
  std::string text;
  std::string csv;   // as csv_comment_text writes it
  std::string json;  // as json_string writes it, without its quotes
  const char* why;
};

// Outside text (folders, file names) in the metadata: no control character breaks a CSV
// comment line, and the JSON string is valid UTF-8 whatever the bytes.
const EscapeCase kEscapes[] = {
    {"--coeffs /a\nb,c\n-o x", "--coeffs /a\\x0ab,c\\x0a-o x", "--coeffs /a\\nb,c\\n-o x",
     "line feeds"},
    {"a\rb\tc\x01\x1f\x7f", "a\\x0db\\x09c\\x01\\x1f\\x7f", "a\\u000db\\tc\\u0001\\u001f\x7f",
     "other controls"},
    {"nel\xc2\x85here", "nel\\xc2\\x85here", "nel\xc2\x85here", "a C1 control in UTF-8"},
    {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8c\x8d", "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8c\x8d",
     "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8c\x8d", "well-formed UTF-8 as it is"},
    {"/data/\xff\xfe", "/data/\xff\xfe", "/data/\\ufffd\\ufffd", "bytes that are never UTF-8"},
    {"\xc3(", "\xc3(", "\\ufffd(", "a lead byte without its continuation"},
    {"\xe2\x82", "\xe2\x82", "\\ufffd\\ufffd", "a sequence cut short at the end"},
    {"\xc0\xaf\xe0\x80\xaf", "\xc0\xaf\xe0\x80\xaf", "\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd",
     "overlong forms"},
    {"\xed\xa0\x80", "\xed\xa0\x80", "\\ufffd\\ufffd\\ufffd", "a surrogate"},
    {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd", "beyond U+10FFFF"},
    {std::string("a\0b", 3), "a\\x00b", "a\\u0000b", "a NUL byte"},
};

TEST(Metadata, EscapesWhatWouldBreakALineOrTheJson) {
  for (const EscapeCase& c : kEscapes) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(csv_comment_text(c.text), c.csv);
    EXPECT_EQ(json_string(c.text), "\"" + c.json + "\"");
  }

  // The command line of a CSV's history stays on its comment line.
  Provenance p;
  p.files = {{6, "URSI16.ASC", std::string(64, 'a'), true}};
  p.created = "1990-06-21T00:00:00Z";
  p.command_line = "ionpred-map day --coeffs x\n\rnot a comment";
  std::ostringstream csv;
  write_csv_metadata(p, csv);
  std::istringstream lines(csv.str());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_EQ(line.rfind("# ", 0), 0u) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
  }
  EXPECT_EQ(count, 6);
}

}  // namespace
