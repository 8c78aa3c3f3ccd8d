#include "EmulatorSettings.h"

#include "FileErrorTexts.h"
#include "Registry.h"
#include "SerialPortMap.h"

const QString TEmulatorSettings::RegistryKey = "\\Software\\Vessmark Orlund\\Trev\\Zelto";

TEmulatorSettings::TValues TEmulatorSettings::Read(TValues values) {
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(RegistryKey)) return values;
  if (registry.ValueExists("Host")) {
    const std::optional<QString> host = registry.ReadString("Host");
    if (!host) return values;
    values.ServerHost = *host;
  }
  const std::optional<qint32> port = registry.ReadInteger("Port");
  if (!port) return values;
  values.ServerPort = std::uint16_t(*port);
  const std::optional<qint32> width = registry.ReadInteger("DTR Pulsbreite");
  if (!width) return values;
  values.ResetPulseWidth = std::uint16_t(*width);
  const std::optional<bool> running = registry.ReadBool("System Running");
  if (!running) return values;
  values.Running = *running;
  return values;
}

void TEmulatorSettings::ReadPortMap(TSerialPortMap& map) {
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(RegistryKey)) return;
  for (int n = 1; n <= 9; ++n) {
    const QString name = QString("COM%1").arg(n);
    if (registry.GetDataType(name) == TRegistry::TDataType::String)
      map.SetPath(name.toStdString(), registry.ReadString(name)->toStdString());
  }
}

std::optional<QString> TEmulatorSettings::Write(const TValues& values) {
  TRegistry registry;
  // The file is read first, so that what else it holds stays.
  if (!registry.OpenKey(RegistryKey, true)) return QString("Die vorhandene Datei ist nicht lesbar");
  registry.WriteString("Host", values.ServerHost);
  registry.WriteInteger("Port", values.ServerPort);
  registry.WriteInteger("DTR Pulsbreite", values.ResetPulseWidth);
  registry.WriteBool("System Running", values.Running);
  TFileResult failure;
  if (!registry.CloseKey(&failure)) return QString::fromStdString(GermanSaveReason(failure));
  return std::nullopt;
}

QString TEmulatorSettings::WriteFailureText(const QString& germanReason) {
  return QString::fromStdString(SettingsSaveErrorText(
      TRegistry::FileForKey(RegistryKey).toStdString(), germanReason.toStdString()));
}
