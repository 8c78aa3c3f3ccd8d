#pragma once

// Makes every TIntervalTimer created from now on tick through a QTimer on the GUI thread.
// The application calls it once, before it builds the machine.
void InstallQtIntervalTimers();
