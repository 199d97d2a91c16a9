#pragma once

// The database helpers of the runtime: objects, attribute values, masks and account themes, and the
// lookups of documents, goods, money and employees.

#include "F_DataSetLookups.h"
#include "F_DataSetMasks.h"
#include "F_DataSetObjects.h"
#include "F_DataSetValues.h"
