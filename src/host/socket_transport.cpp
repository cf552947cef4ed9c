#include "socket_transport.h"
