#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

class TSignalTrace;

// The oscilloscope view of one sampled signal: draws the newest part of a device's trace
// scrolling in from the right, or any earlier stretch of it at a chosen scale (review).
// The device samples into the trace; the graph only reads it, on Qt's schedule: while it is
// shown, a refresh timer redraws the newest history whenever new samples have arrived.
class TFloatingGraph : public QWidget {
  Q_OBJECT

 public:
  explicit TFloatingGraph(QWidget* parent = nullptr);
  ~TFloatingGraph() override;

  // The trace drawn; nullptr draws nothing. The trace must outlive the graph or be let go.
  const TSignalTrace* GetTrace() const { return FTrace; }
  void SetTrace(const TSignalTrace* trace);

  QColor GetColorForeground() const { return FColorForeground; }
  void SetColorForeground(const QColor& color) { FColorForeground = color; }
  QColor GetColorBackground() const { return FColorBackground; }
  void SetColorBackground(const QColor& color);
  // Samples that may arrive without a redraw between two redraws.
  std::uint16_t GetDelay() const { return FDelay; }
  void SetDelay(std::uint16_t delay) { FDelay = delay; }
  // Level 0 high, level 1 low.
  bool GetInverted() const { return FInverted; }
  void SetInverted(bool inverted) { FInverted = inverted; }
  // Sample-number labels when reviewing.
  bool GetShowCycles() const { return FShowCycles; }
  void SetShowCycles(bool show) { FShowCycles = show; }

  // The zoom of the newest history that the refresh uses: a run of d samples is
  // mul * d / div pixels wide. div must not be 0.
  void SetScale(std::uint16_t mul, std::uint16_t div);
  std::uint16_t GetMultiplier() const { return FMultiplier; }
  std::uint16_t GetDivisor() const { return FDivisor; }
  // Milliseconds between two looks at the trace while shown.
  int GetRefreshInterval() const { return FRefreshTimer.interval(); }
  void SetRefreshInterval(int ms) { FRefreshTimer.setInterval(ms); }

  // Takes mul and div as the scale and redraws the newest history when more than Delay
  // samples arrived since the last redraw (or the picture was emptied); true when it redrew.
  // Nothing while disabled.
  virtual bool DrawValue(std::uint16_t mul, std::uint16_t div);
  // Draws the held history whose right edge is sample number endCycle, counted from the
  // oldest held sample; endCycle beyond the newest sample means the newest.
  virtual void DrawSavedValues(std::uint32_t endCycle, std::uint16_t mul, std::uint16_t div);
  // Empties the picture; the trace belongs to its device.
  void Clear();
  // Sizes the picture to the control and fills the plot area; a derived graph also draws its
  // margins. The base's drawing operations call only the base's, so margins stay as drawn.
  virtual void Initialize();

  std::uint32_t GetSavedCycles() const;
  bool AllValuesDrawn(std::uint32_t index) const;

  // The off-screen picture that painting copies.
  const QImage& GetPicture() const { return FPicture; }

 protected:
  // A pen as the class library draws lines: LineTo leaves out the end point. Only
  // horizontal and vertical lines are drawn.
  class TPen {
   public:
    TPen(QPainter& painter, const QColor& color) : FPainter(painter), FColor(color) {}
    void MoveTo(int x, int y) { FX = x, FY = y; }
    void LineTo(int x, int y);
    int X() const { return FX; }

   private:
    QPainter& FPainter;
    QColor FColor;
    int FX = 0, FY = 0;
  };

  // One run as a drawing walks from a start run towards older ones: its segment spans
  // XLeft to XRight.
  struct TSegment {
    std::uint32_t Index;
    std::uint16_t Word;
    std::uint32_t Duration;
    int XRight, XLeft;
    bool First, Oldest;
  };
  // Runs from `start` towards older ones, the first one `cut` samples shorter, until the
  // left margin is reached or all runs are drawn.
  void WalkRuns(std::uint32_t start, std::uint32_t cut, std::uint16_t mul, std::uint16_t div,
                const std::function<void(const TSegment&)>& visit) const;
  // The run that holds sample number endCycle (already limited to the saved cycles, not 0),
  // and how many of its samples lie after it.
  void FindRun(std::uint32_t endCycle, std::uint32_t& index, std::uint32_t& rest) const;
  static std::int64_t RunWidth(std::uint64_t duration, std::uint16_t mul, std::uint16_t div) {
    return std::int64_t(duration * mul / div);
  }
  int LevelLine(bool high) const;
  int RunLine(std::uint16_t word) const { return LevelLine(((word & 1) != 0) != FInverted); }
  // The line of the run before `index`.
  int OlderRunLine(std::uint32_t index) const;
  bool PictureSizeWrong() const { return FPicture.size() != size(); }
  // A plot area less than two pixels wide or high holds no trace: such a graph draws nothing.
  bool PlotAreaTooSmall() const {
    return width() - FLeftMargin < 2 || height() - FBottomMargin < 2;
  }
  // Whether the refresh has anything to draw, and that it drew it.
  bool NeedsRedraw() const;
  void MarkDrawn();
  // The picture was emptied: the next refresh redraws.
  void MarkEmptied() { FEmptied = true; }
  QColor ButtonFace() const { return palette().color(QPalette::Button); }

  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  QImage FPicture;
  QFont FPictureFont;
  int FLeftMargin = 0;
  int FBottomMargin = 0;

 private:
  void DrawNewest(std::uint16_t mul, std::uint16_t div);

  const TSignalTrace* FTrace = nullptr;
  QColor FColorForeground{0, 0, 0};
  QColor FColorBackground{255, 255, 255};
  std::uint16_t FDelay = 0;
  bool FInverted = false;
  bool FShowCycles = true;
  std::uint16_t FMultiplier = 1;
  std::uint16_t FDivisor = 1;
  std::uint64_t FDrawnSerial = 0;
  bool FEmptied = true;
  QTimer FRefreshTimer;
};
