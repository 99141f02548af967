#pragma once
// Integer rectangle of the run-time library.
#include "KV_GraphicTypes.h"
