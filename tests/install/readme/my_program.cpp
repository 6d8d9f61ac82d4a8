// The my_program.cpp of the README's library recipes: the 00:00 foE and foF1 of the worked
// example (40 N, 255 E, day 172 of 1990, sunspot number 100) from the coefficient folder of
// its argument, as "FOE FOF1".
#include <cstdio>
#include <exception>
#include <ionpred/predictor.hpp>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: my_program COEFFICIENT_DIR\n");
    return 2;
  }
  try {
    ionpred::Predictor predictor{argv[1]};
    const ionpred::StepResult r =
        predictor.step({.latitude = 40, .longitude = 255, .year = 1990, .day = 172,
                        .time = {.hour = 0, .minute = 0}, .sunspot_number = 100});
    std::printf("%.3f %.3f\n", r.foe, r.fof1.value_or(0.0F));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "my_program: %s\n", e.what());
    return 1;
  }
  return 0;
}
