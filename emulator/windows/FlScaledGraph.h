#pragma once
#include <QFont>
#include <QRect>
#include <QString>

#include "FlGraph.h"

// A trace with a text margin on the left carrying a label at its top and one at its bottom
// (for instance "+12 V" and "-12 V").
class TFloatingScaledGraph : public TFloatingGraph {
  Q_OBJECT

 public:
  explicit TFloatingScaledGraph(QWidget* parent = nullptr);

  // Stored as exactly five characters: shorter texts right-aligned, longer ones keep their
  // last five.
  QString GetTopText() const { return FTopText; }
  void SetTopText(const QString& text) { SetLabel(FTopText, text); }
  QString GetBottomText() const { return FBottomText; }
  void SetBottomText(const QString& text) { SetLabel(FBottomText, text); }

  void Initialize() override;

 protected:
  // The text's top left corner at (x, y), opaque on the button face.
  void PaintText(int x, int y, const QString& text);
  // The text centred in `rect`, clipped to the rectangle where it is larger.
  void PaintCenteredText(const QRect& rect, const QString& text);

 private:
  void SetLabel(QString& field, const QString& text);

  QString FTopText;
  QString FBottomText;
  QFont FLabelFont;
};
