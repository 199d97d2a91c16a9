#pragma once

// The database helpers of the runtime: objects, attribute values, masks and account themes.

#include "F_DataSetMasks.h"
#include "F_DataSetObjects.h"
#include "F_DataSetValues.h"
