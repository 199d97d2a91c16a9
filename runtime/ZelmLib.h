#pragma once

// The general helpers every module carries: values and texts, dates, dialogs and the ini file,
// drawing and files.

#include "ZelmLibDates.h"
#include "ZelmLibValues.h"
