#pragma once
// A tile's fetcher backed by the camera download thread.
#include "camera/OrvaneAccessTiming.h"
#include "camera/TileFetcher.h"

// Makes started download threads pushing into the FetchedImages list.
TTileFetcherFactory OrvaneAccessFetcherFactory(TFetchTiming timing = {});
