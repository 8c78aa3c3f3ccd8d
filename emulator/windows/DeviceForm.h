#pragma once
#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <string>

class QColor;
class QStatusBar;
class QToolButton;
class TALed;
class TSwitch;
struct TSpeedBar;

// The eight binary digits of `value`, bit 7 first, with `separator` between neighbours.
QString Hex2Bin(std::uint8_t value, const QString& separator = QString());
// Two upper-case hexadecimal digits, no prefix.
QString HexByte(std::uint8_t value);
// Four upper-case hexadecimal digits, no prefix.
QString HexWord(std::uint16_t value);
// A large lamp that does not blink, sized for layouts.
TALed* NewLineLed(QWidget* parent, const QColor& on, const QColor& off);
// A lever switch of a fixed size with the captions "1" and "0".
TSwitch* NewLineSwitch(QWidget* parent, QSize size, bool tabStop);

// The common ground of the port, serial and timer windows. A device's update calls only mark
// parts of the window dirty; the window rewrites them once per pass of the event loop, and
// only while it is shown, so a running program costs a hidden window nothing. Showing and
// hiding the window is the program's business (ShowForm / HideForm); the window manager's
// minimise and restore change nothing but the picture.
class TDeviceForm : public QWidget {
  Q_OBJECT

 public:
  explicit TDeviceForm(QWidget* owner = nullptr);

  // Rewrites every noted part now.
  void Flush();
  // Whether a rewrite is waiting.
  bool GetRefreshPending() const { return FRefresh.isActive(); }

 protected:
  // Marks parts (bits of the window's own choosing) for the next rewrite.
  void Note(unsigned parts) {
    FDirty |= parts;
    if (isVisible() && !FRefresh.isActive()) FRefresh.start();
  }
  // Rewrites the parts marked in `parts`.
  virtual void Redraw(unsigned parts) = 0;
  // The program shows or hides the window.
  void ShowForm();
  void HideForm();
  // After the program showed the window, before its first rewrite.
  virtual void FormShow() {}
  // After the program hid the window.
  virtual void FormHide() {}
  // The window was closed (title-bar button, program end): it tells its device, which hides it
  // and unchecks the menu item. A window without a device frees itself on closing.
  virtual void FormClose() = 0;

  // The record, replay and stop buttons of a signal-file window, on `bar`; `filter` (a file
  // dialog filter) and `suffix` name the window's kind of signal file.
  void AddSignalButtons(const TSpeedBar& bar, const QString& filter, const QString& suffix);
  // Replay and record enabled, stop disabled, no status text.
  void ResetSignalButtons();
  // The device's side of the buttons; a start that fails has told the user why.
  virtual bool StartSignalReading(const std::string&) { return false; }
  virtual bool StartSignalRecording(const std::string&) { return false; }
  virtual void StopSignals() {}
  // The window's status bar, which tells of a running replay or recording.
  QStatusBar* NewStatusBar(const char* name);
  // A label in the fixed-pitch font of the register panels.
  QLabel* NewCourierLabel(const QString& text, QWidget* parent);

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Named after their members.
  QToolButton* SignaleEinlesenSpeedButton = nullptr;
  QToolButton* SignaleAbspeichernSpeedButton = nullptr;
  QToolButton* SignaleAbbrechenSpeedButton = nullptr;
  QStatusBar* StatusBar = nullptr;

  void SignaleEinlesenSpeedButtonClick() { StartSignals(false); }
  void SignaleAbspeichernSpeedButtonClick() { StartSignals(true); }
  void SignaleAbbrechenSpeedButtonClick() { StopSignals(); }
  void StartSignals(bool record);

  QString FSignalFilter, FSignalSuffix;
  unsigned FDirty = ~0u;
  QTimer FRefresh;
};
