#pragma once

// The check mark of a menu item that a device sets while its window is open.
class IMenuCheckMark {
 public:
  virtual ~IMenuCheckMark() = default;
  virtual bool GetChecked() const = 0;
  virtual void SetChecked(bool checked) = 0;
};
