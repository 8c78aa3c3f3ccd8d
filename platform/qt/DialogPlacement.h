#pragma once
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <functional>
#include <optional>

class QWidget;

// Places a window by its outer bounds, the window manager's frame included, at every opening.
// A window manager frames a window only once it is shown, and until then Qt knows no frame: the
// first placement borrows the frame of the window's owner, and once the shown window has a frame
// of its own that differs, it is placed again with that one.
class TFramePlacement : public QObject {
 public:
  // The outer bounds' top left for their size; nothing leaves the window where it is.
  using TRule = std::function<std::optional<QPoint>(const QSize& outer)>;

  TFramePlacement(QWidget* window, TRule rule);

  // Places the window by the rule now, with the frame believed now.
  void Place();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The frame around the client area: the window's own once it has been framed, else the
  // frame of its owner's window.
  QMargins FrameMargins() const;

  QWidget* FWindow;
  TRule FRule;
  bool FFramed = false;   // the window manager has framed the window once
  QMargins FPlacedFrame;  // the frame the bounds were set with
};

// Every opening of `window` is centred on its owner's screen.
void CentreOnScreen(QWidget* window);
