#pragma once

#include "models/library_query/number_map.h"

// The ratings of a mash-up candidate by name: the number members of the
// object in the order received; reading it never fails.
using MashupRatings = NumberMap;
