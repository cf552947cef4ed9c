#include "embedded_host.h"
