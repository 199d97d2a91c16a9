#pragma once

// The general helpers every module carries: values and texts, dates, dialogs and the ini file,
// drawing and files.

#include "ZelmLibCanvas.h"
#include "ZelmLibDates.h"
#include "ZelmLibDialogs.h"
#include "ZelmLibFiles.h"
#include "ZelmLibIni.h"
#include "ZelmLibValues.h"
