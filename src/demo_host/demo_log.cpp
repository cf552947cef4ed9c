/*
 * Defines the demo host's logging category declared in demo_log.h.
 */
#include "demo_log.h"

Q_LOGGING_CATEGORY(lcDemoHost, "veltrano.demohost")
