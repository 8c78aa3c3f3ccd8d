#pragma once
#include <QIcon>

namespace Norbex {

// The pictures of the tool bar's buttons.
enum class TToolBarImage {
  New,
  Open,
  Save,
  Cut,
  Copy,
  Paste,
  Find,
  FindNext,
  Undo,
  Redo,
  Assemble,
  Download,
  Wytec
};

// The desktop icon theme's picture where the theme has one, else our own drawing, so that a
// machine without an icon theme shows every button with its picture as well.
QIcon ToolBarImage(TToolBarImage image);

}  // namespace Norbex
