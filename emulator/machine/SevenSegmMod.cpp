#include "SevenSegmMod.h"

TSevenSegmentModule::TSevenSegmentModule(TComponent* owner)
    : TMemoryArrayModule(owner, DefaultBaseAddress, ByteCount) {
  FRefreshTimer.SetInterval(30);
  FRefreshTimer.OnTimer = [this] { RefreshDisplay(); };
}

ISevenSegmentFigure* TSevenSegmentModule::GetFigure(int index) const {
  return index >= 0 && index < NumOfFigures ? FFigures[index] : nullptr;
}

void TSevenSegmentModule::SetFigure(int index, ISevenSegmentFigure* figure) {
  if (index < 0 || index >= NumOfFigures || FFigures[index] == figure) return;
  FFigures[index] = figure;
  if (figure) figure->FreeNotification(this);
}

void TSevenSegmentModule::RefreshDisplay() {
  for (int i = 0; i < NumOfFigures; ++i)
    if (FFigures[i])
      FFigures[i]->SetValue(std::uint16_t(GetMemory(i + NumOfFigures) << 8 | GetMemory(i)));
}

void TSevenSegmentModule::Notification(TComponent* component, TOperation operation) {
  TMemoryArrayModule::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  for (ISevenSegmentFigure*& figure : FFigures)
    if (figure == component) figure = nullptr;
}
