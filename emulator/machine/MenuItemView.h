#pragma once

// A menu item whose check mark a device sets when it shows or hides its window.
class IMenuItemView {
 public:
  virtual ~IMenuItemView() = default;
  virtual void SetChecked(bool checked) = 0;
};
