#include "ClockedModule.h"

TClockedModule::~TClockedModule() {
  if (FClock) FClock->Forget(*this);
}

void TClockedModule::CatchUpToClock() {
  const std::uint64_t now = FClock->CatchUpTime(*this);
  if (now == FSyncedTo) return;
  RunTo(now);
  FClock->LowerNextDue(FDue);
}
