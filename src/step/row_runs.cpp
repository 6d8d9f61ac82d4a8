/*
 * Works out foE, foF1 and foF2 for the places of one latitude row at a shared set of times, up to
 * ROW_RUN_PLACES places per pass. Each pass first fills the place terms, either from kept ones or
 * afresh, then the foF2 map laid out time by time, and last runs the steps of its places at each
 * time. The map must be complete before the steps, which only round its values. Passes share the
 * scratch buffers, but each writes its own columns of the output.
 */
#include "step/row_runs.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "common/vector_lanes.hpp"
#include "models/foe_terms.hpp"
#include "models/fof2_place_sums.hpp"
#include "step/step_run_kernel.hpp"

namespace ionpred::detail {

namespace {

static_assert(ROW_RUN_PLACES <= RUN_KERNEL_MOST, "a run of a row's places is a run of the kernel");
static_assert(ROW_RUN_PLACES <= FOF2_PLACE_SUMS_MOST, "a run's places' sums side by side");

// row_steps on one run of at most ROW_RUN_PLACES places, as a kernel of both builds: the run
// kernel's place terms of the places, each place's map at the row's times, then at each time the
// run kernel's steps of the places.
struct RunOfRowKernel {
  template <typename Lanes>
  [[gnu::always_inline]] static void run(const LatitudeTerms& latitude,
                                         const ActivityTerms& activity, const Fof2RowSeries& row,
                                         const RowPlace* in, std::size_t count, std::size_t stride,
                                         KeptPlaceTerms* kept, bool known, float* map,
                                         float* of_place, StepValues* values) {
    const FoeLatitudeTerms foe_latitude =
        foe_latitude_terms(latitude.magnitude, latitude.cos_latitude);
    std::array<PlaceTerms, ROW_RUN_PLACES> place;
    // Kept terms hold only sunrise, sunset and the noon factor, none of which depends on the
    // sunspot number, so the activity's share of foE and foF1 is worked out again here.
    if (kept != nullptr && known) {
      std::array<float, ROW_RUN_PLACES> dip_latitude;
      std::array<Fof1Terms, ROW_RUN_PLACES> fof1;
      for (std::size_t k = 0; k < count; ++k) dip_latitude[k] = in[k].field.dip_latitude_magnitude;
      fof1_terms_of_places(dip_latitude.data(), activity.sunspot_number, count, fof1.data(),
                           kBuildOf<Lanes>);
      const FoeRowTerms foe_row =
          foe_row_terms(activity.flux_index, latitude.magnitude, foe_latitude, activity.foe_floor);
      for (std::size_t k = 0; k < count; ++k) {
        place[k] =
            place_terms_of_kept(latitude, *in[k].longitude, in[k].field, foe_row, fof1[k], kept[k]);
      }
    } else {
      PlaceRunInputs places;
      places.count = count;
      for (std::size_t k = 0; k < count; ++k) {
        places.latitude[k] = &latitude;
        places.longitude[k] = in[k].longitude;
        places.foe_latitude[k] = foe_latitude;
        // The zero stands in for the modified dip, which goes unread because sines_given is set
        // below; without that flag every place would get the map of dip zero.
        places.field[k] = {in[k].field.dip_latitude_magnitude, 0.0f};
        places.modified_dip_sine[k] = in[k].field.modified_dip_sine;
        places.activity[k] = activity;
      }
      places.sines_given = true;
      PlaceRun run(places, place.data());
      run.run();
      if (kept != nullptr) {
        // Has to follow run(), since the noon factor is filled in by its last stage.
        for (std::size_t k = 0; k < count; ++k) kept[k] = run.kept(k);
      }
    }

    const std::size_t times = row.time_count;
    if (times < FOF2_ROW_LANES) {
      // Fewer times than a vector of the row's sums: the places' sums side by side, the lanes
      // past the last place on its factors.
      Fof2PlaceFactors factors;
      // Rounds up to whole groups: if a group were 8, 13 places would give 16 lanes, the last
      // three repeating place 12 so that no lane holds unset factors.
      const std::size_t lanes =
          (count + FOF2_PLACE_GROUP - 1) / FOF2_PLACE_GROUP * FOF2_PLACE_GROUP;
      for (std::size_t k = 0; k < lanes; ++k) {
        put_place_factors(place[std::min(k, count - 1)].geography, k, factors);
      }
      for (std::size_t t = 0; t < times; ++t) {
        fof2_place_sums<Lanes>(row, t, factors, count, map + t * count);
      }
    } else {
      for (std::size_t k = 0; k < count; ++k) {
        fof2_row_sums(row, place[k].geography, {of_place, times}, kBuildOf<Lanes>);
        // Turns a place's series into a column of the time-by-place map: with 32 places, time 2 of
        // place 5 lands at 2 * 32 + 5 = 69.
        for (std::size_t t = 0; t < times; ++t) map[t * count + k] = of_place[t];
      }
    }
    std::array<float, ROW_RUN_PLACES> local_time;
    std::array<double, ROW_RUN_PLACES> sin_declination, cos_declination, cos_hour_angle;
    for (std::size_t t = 0; t < times; ++t) {
      for (std::size_t k = 0; k < count; ++k) {
        const StepTimes& of = in[k].times;
        local_time[k] = of.local_time[t];
        sin_declination[k] = of.sin_declination[t];
        cos_declination[k] = of.cos_declination[t];
        cos_hour_angle[k] = of.cos_hour_angle[t];
      }
      // The map is packed by the run's count, the output by the whole row's: in a row of 40, the
      // run starting at 32 puts its place 3 at time 1 in element 32 + 40 + 3 = 75.
      StepRun<Lanes, 1>(place.data(),
                        {local_time.data(), sin_declination.data(), cos_declination.data(),
                         cos_hour_angle.data()},
                        count)
          .run(map + t * count, values + t * stride);
    }
  }
};

}  // namespace

void row_steps(const LatitudeTerms& latitude, const ActivityTerms& activity,
               const Fof2RowSeries& row, std::span<const RowPlace> places,
               std::span<StepValues> values, RowKeptTerms kept, VectorBuild build) {
  // Sized for a full run, so a shorter last run uses just the front of the map.
  std::vector<float> map(row.time_count * ROW_RUN_PLACES), of_place(row.time_count);
  for (std::size_t first = 0; first < places.size(); first += ROW_RUN_PLACES) {
    const std::size_t count = std::min(ROW_RUN_PLACES, places.size() - first);
    // An empty span becomes null, which makes the kernel work out the terms and store none,
    // whatever known says.
    KeptPlaceTerms* kept_of_run = kept.places.empty() ? nullptr : kept.places.data() + first;
    run_in_build<RunOfRowKernel>(build, latitude, activity, row, places.data() + first, count,
                                 places.size(), kept_of_run, kept.known, map.data(),
                                 of_place.data(), values.data() + first);
  }
}

}  // namespace ionpred::detail
