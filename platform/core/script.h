// Everything a game script needs: include this, derive from Script<Self>.
#pragma once

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/core/script_component.h"
#include "platform/core/sequence.h"
#include "platform/core/settings.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
