#pragma once
#include <QColor>
#include <QLabel>

// A label whose text stands out from its parent: drawn once in the highlight colour and once
// in the shadow colour, offset by the depth, under the text in the font colour.
class TLabelEffect : public QLabel {
  Q_OBJECT
 public:
  enum class TEffectStyle { None, Raised, Sunken, Shadow };

  explicit TLabelEffect(QWidget* parent = nullptr);

  TEffectStyle GetEffectStyle() const { return FEffectStyle; }
  void SetEffectStyle(TEffectStyle style);
  // Offset of the shadow, in pixels.
  int GetDepth() const { return FDepth; }
  void SetDepth(int depth);
  QColor GetFontColour() const;
  void SetFontColour(const QColor& colour);
  QColor GetShadowColour() const { return FShadowColour; }
  void SetShadowColour(const QColor& colour);
  QColor GetHighlightColour() const { return FHighlightColour; }
  void SetHighlightColour(const QColor& colour);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Changed();
  // Where the text itself, the highlight and the shadow are drawn, from the top left.
  QPoint TextOffset() const;

  TEffectStyle FEffectStyle = TEffectStyle::Raised;
  int FDepth = 2;
  QColor FShadowColour = Qt::black;
  QColor FHighlightColour = Qt::white;
};
