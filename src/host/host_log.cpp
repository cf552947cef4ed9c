/*
 * Defines the host link's log category, enabled from info level upward.
 */
#include "host_log.h"

Q_LOGGING_CATEGORY(lcHostLink, "veltrano.hostlink", QtInfoMsg)
