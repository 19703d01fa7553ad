// BannerTest: marks a banner of the banner scroll view sample; it has no behaviour of its own.
#pragma once

#include "engine/core/Component.h"

class BannerTest : public engine::Component {};
