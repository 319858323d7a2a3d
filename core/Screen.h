#pragma once
// The base of every overlay and panel. A screen joins the game manager's active-screen list while
// it is enabled (unless it is built as an unlisted one: loading screens, effects), closes itself,
// and binds its operations from one table per class, so an operation's name is written once:
//
//   const ScreenOperations<QuitListner> kOperations = {
//       SCREEN_OPERATION(QuitListner, OnPress_Yes),
//       SCREEN_OPERATION(QuitListner, OnPress_No),
//   };
//   QuitListner::QuitListner() { BindOperations(kOperations); }
//
// A screen does its own work on showing and hiding in OnShown/OnHidden; OnEnable and OnDisable
// belong to the base.
#include <string>
#include <variant>
#include <vector>

#include "platform/Object.h"

template <class C>
struct ScreenOperation {
  const char* name;
  std::variant<void (C::*)(), void (C::*)(int), void (C::*)(float), void (C::*)(bool), void (C::*)(const std::string&),
               void (C::*)(engine::GameObject*)>
      fn;
};
template <class C>
using ScreenOperations = std::vector<ScreenOperation<C>>;

// One row of a screen's operation table: the operation is bound under its own name.
// clang-format off
#define SCREEN_OPERATION(Class, operation) ScreenOperation<Class>{#operation, &Class::operation}
// clang-format on

class Screen : public engine::Behaviour {
 public:
  enum class Listing { Listed, Unlisted };
  explicit Screen(Listing listing = Listing::Listed) : listed_(listing == Listing::Listed) {}

  void OnEnable() final;
  void OnDisable() final;

  // Removes the screen's object at the end of the frame. Screens with a closing step of their own
  // override it and end with Screen::Close().
  virtual void Close();
  // The button-press click, then Close().
  void ClickAndClose();

 protected:
  virtual void OnShown() {}
  virtual void OnHidden() {}

  template <class C>
  void BindOperations(const ScreenOperations<C>& table) {
    for (const ScreenOperation<C>& op : table) std::visit([&](auto fn) { Expose(op.name, fn); }, op.fn);
  }

 private:
  bool listed_;
};

// What the factory hands the message-like screens: their text and heading.
class ScreenTexts {
 public:
  virtual ~ScreenTexts() = default;
  virtual void UpdateTxt(const std::string& text, const std::string& heading) = 0;
};
