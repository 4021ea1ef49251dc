/*
 * Registers the base provider type without any fields or methods.
 */
#include "foundation/ads/ads_provider.h"

#include "engine/core/game_object.h"

YUVO_REGISTER(VRAX::AdsProvider) {}
