// What ionpred-map writes on standard error, once, for a run on the bundled demonstration
// coefficients.
#pragma once

inline constexpr const char* kDemonstrationNote =
    "ionpred-map: note: synthetic demonstration coefficients \u2014 not for forecasting\n";
