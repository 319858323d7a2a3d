#pragma once
// Components that scenery objects carry with no behaviour of their own: they mark what an object is
// (a balloon, an airplane model, a gate, a punching figure).
#include "platform/Object.h"

class AnimateBaloon : public engine::Behaviour {};
class AnimationAireplane : public engine::Behaviour {};
class AnimationGateOpen : public engine::Behaviour {};
class PunchMovement : public engine::Behaviour {};
