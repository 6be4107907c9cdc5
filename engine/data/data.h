#pragma once

// The data module: the preference store, files in the data folder, read-only resources and PNG
// input and output.

#include "engine/data/data_folder.h"
#include "engine/data/image_io.h"
#include "engine/data/preferences.h"
#include "engine/data/resources.h"
