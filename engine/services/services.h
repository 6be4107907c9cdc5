#pragma once

// The services module: the platform services the game calls, each an interface with a desktop
// implementation and a test double (test_doubles.h): services.json, the host application
// bridge with the simulated ad player, the ad network SDK, analytics, the game services of the
// leaderboards and the URL opener.

#include "engine/services/ad_network.h"
#include "engine/services/ad_player.h"
#include "engine/services/analytics.h"
#include "engine/services/game_services.h"
#include "engine/services/host_application.h"
#include "engine/services/service_settings.h"
#include "engine/services/url_opener.h"
