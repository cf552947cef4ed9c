#include "inprocess_transport.h"
