/*
 * Defines the logging category that the header declares for capture diagnostics.
 */
#include "Capture/CaptureLog.h"

Q_LOGGING_CATEGORY(lcCapture, "stovary.capture")
