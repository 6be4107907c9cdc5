#pragma once

// The base module's public header: logging, C#-style composite formatting and text helpers.

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
