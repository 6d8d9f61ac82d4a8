/*
 * Builds advice for a missing coefficient file: it lists the file's folder, gathers the names that
 * differ from the wanted one only in case, and ends with the ways to name a folder. A folder that
 * cannot be listed costs only the first hint.
 */
#include "batch/coefficient_hints.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace ionpred::batch {

namespace {

// Folds ASCII letters only. The size test comes first because std::equal is given no end for b,
// and an identical name does not count as a match.
bool same_but_case(const std::string& a, const std::string& b) {
  const auto lower = [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return a.size() == b.size() && a != b &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::string missing_coefficient_hints(const std::string& path,
                                      const std::string& demonstration_folder) {
  const std::filesystem::path file(path);
  const std::string name = file.filename().string();
  // A bare file name has an empty parent path, so the current directory is searched.
  const std::filesystem::path folder =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::vector<std::string> found;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string other = entry->path().filename().string();
    if (same_but_case(other, name)) found.push_back(other);
  }
  // Directory entries come in no set order; sorting keeps the message the same from run to run.
  std::sort(found.begin(), found.end());
  std::string hints;
  if (!found.empty()) {
    std::string names;
    for (const std::string& other : found) names += (names.empty() ? "" : ", ") + other;
    hints += "\n  found " + names + "; names are exact: " + name;
  }
  hints +=
      "\n  give the folder of URSI11.ASC to URSI22.ASC with --coeffs DIR or IONPRED_COEFFS=DIR; "
      "the synthetic demonstration set is in " +
      demonstration_folder;
  return hints;
}

}  // namespace ionpred::batch
