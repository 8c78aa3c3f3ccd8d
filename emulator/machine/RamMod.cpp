#include "RamMod.h"

#include "LabComputer.h"

TRamModule::TRamModule(TComponent* owner)
    : TMemoryArrayModule(owner, TLabComputer::Area(TLabComputer::Ram)) {}
