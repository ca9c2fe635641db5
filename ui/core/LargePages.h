#pragma once

// The start-up warm-ups still include this name; everything else includes LargePageBuffers.h.
#include "ui/core/LargePageBuffers.h"
