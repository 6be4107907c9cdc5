#pragma once

// The net module: the HTTP client (libcurl), polled from the frame on the main thread.

#include "engine/net/http.h"
