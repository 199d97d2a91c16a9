#pragma once

// The general helpers every module carries: values and texts, dates, dialogs and the ini file,
// drawing and files.

#include "ZelmLibCanvas.h"
#include "ZelmLibDates.h"
#include "ZelmLibFiles.h"
#include "ZelmLibValues.h"
