// points_bits: the C++ library's points() for steps read from standard input, as the bits of
// each result, so that the Python package's results can be compared with them exactly.
//
//   points_bits DIRECTORY [--threads N] [--time REPEATS]
//
// Input: one step a line, "latitude longitude year day hour minute second sunspot_number"
// (decimal numbers; give doubles with 17 significant digits to keep them exact).
// Output: one line a step, "foE foF1 foF2 sunrise sunset sun": the singles as 8 hexadecimal
// digits of their bits, "-" for an empty optional, sun 0 rises_and_sets, 1 never_sets,
// 2 never_rises. With --time, points() runs REPEATS times more on the same Predictor (its
// months read by the first run), and the fewest seconds that one of these took go to
// standard error.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <ionpred/predictor.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

void print_bits(std::optional<float> value) {
  if (!value) {
    std::fputs(" -", stdout);
    return;
  }
  std::uint32_t bits = 0;
  std::memcpy(&bits, &*value, sizeof bits);
  std::printf(" %08" PRIx32, bits);
}

int sun_flag(ionpred::SunState state) {
  switch (state) {
    case ionpred::SunState::never_sets:
      return 1;
    case ionpred::SunState::never_rises:
      return 2;
    case ionpred::SunState::rises_and_sets:
      break;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: points_bits DIRECTORY [--threads N] [--time REPEATS]\n", stderr);
    return 2;
  }
  ionpred::RunOptions options;
  int repeats = 0;
  for (int k = 2; k < argc; ++k) {
    if (std::strcmp(argv[k], "--time") == 0 && k + 1 < argc) {
      repeats = std::atoi(argv[++k]);
    } else if (std::strcmp(argv[k], "--threads") == 0 && k + 1 < argc) {
      options.threads = static_cast<unsigned>(std::strtoul(argv[++k], nullptr, 10));
    } else {
      std::fprintf(stderr, "points_bits: unknown argument %s\n", argv[k]);
      return 2;
    }
  }

  std::vector<ionpred::StepRequest> requests;
  ionpred::StepRequest r;
  while (std::scanf("%lf %lf %d %d %d %d %d %lf", &r.latitude, &r.longitude, &r.year, &r.day,
                    &r.time.hour, &r.time.minute, &r.time.second, &r.sunspot_number) == 8) {
    requests.push_back(r);
  }

  try {
    ionpred::Predictor predictor(argv[1]);
    const std::vector<ionpred::StepResult> results = predictor.points(requests, options);
    if (repeats > 0) {
      double fewest = 0.0;
      for (int k = 0; k < repeats; ++k) {
        const auto start = std::chrono::steady_clock::now();
        predictor.points(requests, options);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (k == 0 || took.count() < fewest) fewest = took.count();
      }
      std::fprintf(stderr, "%.6f\n", fewest);
    }
    for (const ionpred::StepResult& result : results) {
      print_bits(result.foe);
      print_bits(result.fof1);
      print_bits(result.fof2);
      print_bits(result.sun.sunrise);
      print_bits(result.sun.sunset);
      std::printf(" %d\n", sun_flag(result.sun.state));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "points_bits: %s\n", error.what());
    return 1;
  }
  return 0;
}
