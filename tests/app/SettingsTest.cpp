#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <memory>

#include <sys/stat.h>

#include "AppFixtures.h"
#include "EmulatorSettings.h"
#include "FileSizeLimit.h"
#include "MainFrm.h"
#include "Registry.h"
#include "WithoutFileRights.h"

using zelto::TMainForm;

namespace {
// The file of a key, as a person or another program left it; its path.
QString WriteKeyFile(const QString& key, const QByteArray& bytes) {
  const QString path = TRegistry::FileForKey(key);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

QByteArray ReadKeyFile(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}
}  // namespace

TEST(Registry, TypedValuesSurviveAWriteAndARead) {
  TAppTestScope scope;
  const QString key = "\\Software\\Test Firm\\Tool";
  {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKeyReadOnly(key)) << "a missing key is not created by reading";
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString("Name", "Grüße \"quoted\" back\\slash\nnext line");
    reg.WriteInteger("Number", -5);
    reg.WriteBool("Flag", true);
    ASSERT_TRUE(reg.CloseKey());
  }
  EXPECT_TRUE(QFile::exists(scope.Config.path() + "/Test Firm/Tool.conf"));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(key));
  EXPECT_EQ(reg.ReadString("Name"), QString("Grüße \"quoted\" back\\slash\nnext line"));
  EXPECT_EQ(reg.ReadInteger("Number"), -5);
  EXPECT_EQ(reg.ReadBool("Flag"), true);
  EXPECT_EQ(reg.GetDataType("Flag"), TRegistry::TDataType::Integer);
  // Reading with the wrong type fails; a missing string reads as empty, a missing number fails.
  EXPECT_FALSE(reg.ReadInteger("Name").has_value());
  EXPECT_FALSE(reg.ReadString("Number").has_value());
  EXPECT_EQ(reg.ReadString("Missing"), QString());
  EXPECT_FALSE(reg.ReadInteger("Missing").has_value());
}

TEST(Registry, KeyPathsStayInsideTheConfigurationFolder) {
  TAppTestScope scope;
  EXPECT_EQ(TRegistry::FileForKey("\\Software\\Vessmark Orlund\\Trev\\Zelto"),
            scope.Config.path() + "/Vessmark Orlund/Trev/Zelto.conf");
  EXPECT_TRUE(TRegistry::FileForKey("\\Software\\..\\etc").isEmpty());
  EXPECT_TRUE(TRegistry::FileForKey("\\Software\\a/b").isEmpty());
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey("\\Software\\..", true));
}

TEST(Registry, LinesWrittenByHandStayAndTheirSpacingReads) {
  TAppTestScope scope;
  const QString key = "\\Software\\Firm\\Tool";
  const QByteArray written =
      "# my adapters\n"
      "\n"
      "\"COM2\" = string:\"/dev/ttyACM0\"   # the board\n"
      "  \"Speed\" =integer: 12\n"
      "\"Left\"=integer:3\n"
      "something a person wrote\n"
      "\"Top\" = integer : 4 # top edge\n";
  const QString path = WriteKeyFile(key, written);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(key, true));
  EXPECT_EQ(reg.ReadString("COM2"), QString("/dev/ttyACM0"));
  EXPECT_EQ(reg.ReadInteger("Speed"), 12);
  EXPECT_EQ(reg.ReadInteger("Top"), 4);
  reg.WriteInteger("Left", 5);
  reg.WriteInteger("Top", 6);
  reg.WriteString("New", "n");
  ASSERT_TRUE(reg.CloseKey());
  EXPECT_EQ(ReadKeyFile(path).toStdString(),
            "# my adapters\n"
            "\n"
            "\"COM2\" = string:\"/dev/ttyACM0\"   # the board\n"
            "  \"Speed\" =integer: 12\n"
            "\"Left\"=integer:5\n"
            "something a person wrote\n"
            "\"Top\"=integer:6 # top edge\n"
            "\"New\"=string:\"n\"\n");
}

// A settings file edited with a Windows editor: Latin-1 bytes and CR LF stay as they are.
TEST(Registry, ForeignBytesAndLineEndsStay) {
  TAppTestScope scope;
  const QString key = "\\Software\\Firm\\Tool";
  const QByteArray written =
      "# Gr\xf6\xdf"
      "e\r\n\"Host\"=string:\"h\xf6st\"\r\n";
  const QString path = WriteKeyFile(key, written);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(key, true));
  EXPECT_EQ(reg.ReadString("Host"), QString("höst"));
  reg.WriteInteger("Port", 5);
  reg.WriteString("Name", "Müller");
  ASSERT_TRUE(reg.CloseKey());
  EXPECT_EQ(ReadKeyFile(path), written + "\"Port\"=integer:5\r\n\"Name\"=string:\"M\xfcller\"\r\n");
}

namespace {
void WriteKey(const std::function<void(TRegistry&)>& fill) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(TEmulatorSettings::RegistryKey, true));
  fill(reg);
  ASSERT_TRUE(reg.CloseKey());
}
}  // namespace

TEST(MainFormSettings, WithoutAKeyTheDefaultsApply) {
  TAppTestScope scope;
  TMainForm form;
  EXPECT_EQ(form.GetRemoteConnection().GetServerHost(), TRemoteConnection::DefaultServerHost);
  EXPECT_FALSE(form.GetRemoteConnection().GetServerHost().isEmpty());
  EXPECT_EQ(form.GetRemoteConnection().GetServerPort(), 49703);
  EXPECT_EQ(form.GetRemoteConnection().GetResetPulseWidth(), 1);
  EXPECT_FALSE(form.GetRunning());
}

TEST(MainFormSettings, AValueOfTheWrongTypeEndsTheReading) {
  TAppTestScope scope;
  WriteKey([](TRegistry& r) {
    r.WriteString("Host", "lab.example");
    r.WriteString("Port", "49999");
    r.WriteInteger("DTR Pulsbreite", 20);
    r.WriteBool("System Running", true);
  });
  TMainForm form;
  EXPECT_EQ(form.GetRemoteConnection().GetServerHost(), "lab.example");
  EXPECT_EQ(form.GetRemoteConnection().GetServerPort(), 49703);
  EXPECT_EQ(form.GetRemoteConnection().GetResetPulseWidth(), 1);
  EXPECT_FALSE(form.GetRunning());
}

TEST(MainFormSettings, AMissingHostKeepsTheBuiltInNameAndTheRestIsRead) {
  TAppTestScope scope;
  WriteKey([](TRegistry& r) {
    r.WriteInteger("Port", 0x10000 + 1234);  // the low 16 bits count
    r.WriteInteger("DTR Pulsbreite", 50);
    r.WriteBool("System Running", true);
  });
  TMainForm form;
  EXPECT_EQ(form.GetRemoteConnection().GetServerHost(), TRemoteConnection::DefaultServerHost);
  EXPECT_EQ(form.GetRemoteConnection().GetServerPort(), 1234);
  EXPECT_EQ(form.GetRemoteConnection().GetResetPulseWidth(), 50);
  // A saved running state starts the machine, and the controls say so.
  EXPECT_TRUE(form.GetRunning());
  EXPECT_TRUE(Button(form, "SystemStartenSpeedButton")->isChecked());
  EXPECT_FALSE(Item(form, "SystemStartenMenuItem")->isEnabled());
  EXPECT_TRUE(Item(form, "SystemAnhaltenMenuItem")->isEnabled());
}

TEST(MainFormSettings, TheDestructorWritesTheFourValues) {
  TAppTestScope scope;
  {
    TMainForm form;
    form.GetRemoteConnection().SetServerHost("server.lab");
    form.GetRemoteConnection().SetServerPort(4000);
    form.GetRemoteConnection().SetResetPulseWidth(7);
    form.SetRunning(true);
  }
  EXPECT_TRUE(scope.Messages.empty());
  // The bytes earlier versions wrote, which they and other tools read.
  EXPECT_EQ(ReadKeyFile(TRegistry::FileForKey(TEmulatorSettings::RegistryKey)).toStdString(),
            "\"Host\"=string:\"server.lab\"\n"
            "\"Port\"=integer:4000\n"
            "\"DTR Pulsbreite\"=integer:7\n"
            "\"System Running\"=integer:1\n");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(TEmulatorSettings::RegistryKey));
  EXPECT_EQ(reg.ReadString("Host"), QString("server.lab"));
  EXPECT_EQ(reg.ReadInteger("Port"), 4000);
  EXPECT_EQ(reg.ReadInteger("DTR Pulsbreite"), 7);
  EXPECT_EQ(reg.ReadBool("System Running"), true);
  reg.CloseKey();
  // And the next start reads them back.
  TMainForm again;
  EXPECT_EQ(again.GetRemoteConnection().GetServerHost(), "server.lab");
  EXPECT_EQ(again.GetRemoteConnection().GetServerPort(), 4000);
  EXPECT_TRUE(again.GetRunning());
}

// Zelto.conf as a person spaced it, with each kind of line end: the four values are read,
// and at exit only the value that changed is written anew.
TEST(MainFormSettings, ValuesThatDidNotChangeKeepTheirBytes) {
  for (const QByteArray end : {"\n", "\r", "\r\n"}) {
    SCOPED_TRACE(end.toStdString());
    TAppTestScope scope;
    const QByteArray host = "  \"Host\" = string : \"lab.example\"" + end;
    const QByteArray rest =
        "\"DTR Pulsbreite\" =integer: 7 # ms" + end + "  \"System Running\" = integer : 1" + end;
    const QString path = WriteKeyFile(TEmulatorSettings::RegistryKey,
                                      host + "\"Port\" = integer : 4000" + end + rest);
    {
      TMainForm form;
      EXPECT_EQ(form.GetRemoteConnection().GetServerHost(), "lab.example");
      EXPECT_EQ(form.GetRemoteConnection().GetServerPort(), 4000);
      EXPECT_EQ(form.GetRemoteConnection().GetResetPulseWidth(), 7);
      EXPECT_TRUE(form.GetRunning());
      form.GetRemoteConnection().SetServerPort(4001);
    }
    EXPECT_EQ(ReadKeyFile(path), host + "\"Port\"=integer:4001" + end + rest);
  }
}

// Settings that cannot be saved at exit are told, in German and with their cause; the file
// stays as it was.
TEST(MainFormSettings, SettingsThatCannotBeSavedAtExitAreTold) {
  struct TCase {
    const char* Name;
    mode_t Mode;
    rlim_t SizeLimit;
    const char* Reason;
  } cases[] = {
      {"read-only", 0444, RLIM_INFINITY, "Keine Schreibberechtigung"},
      {"disk full", 0644, 16, "Die Datei wird zu groß"},
      {"unreadable", 0200, RLIM_INFINITY, "Die vorhandene Datei ist nicht lesbar"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAppTestScope scope;
    const QByteArray old = "\"Port\"=integer:1\n";
    const QString path = WriteKeyFile(TEmulatorSettings::RegistryKey, old);
    ::chmod(QFile::encodeName(path).constData(), c.Mode);
    {
      TWithoutFileRights asAnyUser;
      auto form = std::make_unique<TMainForm>();
      form->GetRemoteConnection().SetServerPort(4000);
      scope.Messages.clear();
      {
        TFileSizeLimit full(c.SizeLimit);
        form.reset();
      }
      ASSERT_EQ(scope.Messages.size(), 1u);
    }
    EXPECT_EQ(scope.Messages[0].Caption, "Fehler beim Speichern!");
    EXPECT_EQ(scope.Messages[0].Text, "Die Einstellungen konnten nicht in der Datei '" + path +
                                          "' gespeichert werden: " + c.Reason + ".");
    ::chmod(QFile::encodeName(path).constData(), 0644);
    EXPECT_EQ(ReadKeyFile(path), old);
  }
}

TEST(MainFormSettings, ComNamesInTheKeyPointTheSerialPortsElsewhere) {
  TAppTestScope scope;
  WriteKey([](TRegistry& r) {
    r.WriteString("COM2", "/dev/ttyUSB0");
    r.WriteInteger("COM3", 5);  // not a path: ignored
  });
  {
    TMainForm form;
    EXPECT_EQ(form.PortMap().GetPath("COM2"), "/dev/ttyUSB0");
    EXPECT_EQ(form.PortMap().GetPath("COM3"), "/dev/ttyS2");
  }
  // Writing the four values at exit keeps the port entries.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(TEmulatorSettings::RegistryKey));
  EXPECT_EQ(reg.ReadString("COM2"), QString("/dev/ttyUSB0"));
  EXPECT_TRUE(reg.ValueExists("Port"));
}
