#pragma once
#include <QIcon>
#include <QString>

// The program icon and the speed buttons' pictures, drawn rather than loaded.
QIcon ProgramIcon();
// `kind` names the picture: "open", "save", "start", "stop", "memory", "disasm", "cpu",
// "porta", "portb", "timer1", "timer2", "timer3".
QIcon SpeedButtonIcon(const QString& kind);
