#pragma once
#include <QString>

#include "MachineViews.h"

class QPlainTextEdit;

// The decoder's output memo on a Qt text widget: one block per line.
class TMessageMemoView : public TMessageMemo {
 public:
  TMessageMemoView(TComponent* owner, QPlainTextEdit* edit);

  int GetLineCount() const override { return FLineCount; }
  void DeleteLine(int index) override;
  void AppendLine(const std::string& text) override { Append(QString::fromStdString(text)); }

  void Append(const QString& line);
  // Removes every line, the first too.
  void Clear();
  QString GetLine(int index) const;

 private:
  QPlainTextEdit* FEdit;
  // An empty document and a document of one empty line look alike; the count tells them apart.
  int FLineCount = 0;
};
