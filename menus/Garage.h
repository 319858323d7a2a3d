#pragma once
// What the message boxes need of the garage screen: its play button. The garage's behaviour
// implements it; a box finds it among the live objects, so it needs no garage header.
class Garage {
 public:
  virtual ~Garage() = default;
  virtual void OnPress_Play() = 0;
};
