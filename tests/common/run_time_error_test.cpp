/*
 * Checks the text of a run-time error report by writing it to a temporary stream and reading it
 * back.
 */
#include "common/run_time_error.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace ionpred::detail;

namespace {

std::string report_text(const RunTimeError& error) {
  std::FILE* stream = std::tmpfile();
  report_run_time_error(error, stream);
  // Writing left the position at the end, so without this the loop would read nothing.
  std::rewind(stream);
  std::string text;
  for (int ch = std::fgetc(stream); ch != EOF; ch = std::fgetc(stream)) text.push_back(char(ch));
  std::fclose(stream);
  return text;
}

TEST(RunTimeError, ReportHasTheDocumentedShape) {
  const RunTimeError error("IP101", "OPEN", "URSI16.ASC", "file not found");
  EXPECT_EQ(report_text(error), "\nrun-time error IP101: OPEN(URSI16.ASC)\n- file not found\n");
}

}  // namespace
