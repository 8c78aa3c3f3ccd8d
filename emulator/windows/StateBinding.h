#pragma once
#include <functional>
#include <utility>

// Ties one view to a state that the machine owns (a switch, lamp, zoom or port state): the
// view is shown the state at once and on every change, and lets go when the binding is
// destroyed or bound anew, so the state may outlive the window.
class TStateBinding {
 public:
  TStateBinding() = default;
  TStateBinding(const TStateBinding&) = delete;
  TStateBinding& operator=(const TStateBinding&) = delete;
  ~TStateBinding() { Release(); }

  // nullptr only lets go.
  template <typename State>
  void Bind(State* state, std::function<void()> show) {
    Release();
    if (!state) return;
    FHandler = &state->OnViewChanged;
    *FHandler = std::move(show);
    (*FHandler)();
  }
  void Release() {
    if (FHandler) *FHandler = nullptr;
    FHandler = nullptr;
  }

 private:
  std::function<void()>* FHandler = nullptr;
};
