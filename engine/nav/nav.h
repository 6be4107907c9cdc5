#pragma once

// The navigation module: the navigation mesh (building, caching, queries) and the agent that
// walks it.

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
