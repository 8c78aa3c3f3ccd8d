#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FileSizeLimit.h"
#include "IniFile.h"

namespace {
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

QString Read(const QString& path) { return QString::fromUtf8(ReadBytes(path)); }

void Write(const QString& path, const QByteArray& data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
}
}  // namespace

TEST(IniFileTest, WritesTheProfileFormatWithNamesAsGiven) {
  QTemporaryDir dir;
  const QString path = dir.filePath("norbex.ini");
  TIniFile ini(path);
  ini.WriteString("COM PORT", "Baud Rate", "9600");
  ini.WriteBool("COM PORT", "EnableCOMPort", true);
  ini.WriteInteger("Main", "Left", -12);
  ini.WriteBool("Wytec", "Enabled", false);
  ini.WriteString("com port", "BAUD RATE", "19200");  // same key, other spelling
  EXPECT_EQ(
      Read(path),
      "[COM PORT]\nBaud Rate=19200\nEnableCOMPort=1\n\n[Main]\nLeft=-12\n\n[Wytec]\nEnabled=0\n");
  EXPECT_EQ(TIniFile(path).ReadString("Com Port", "baud rate", "x"), "19200");
}

TEST(IniFileTest, ReadsWhatOthersWroteAndKeepsForeignLines) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.ini");
  Write(path,
        "; kept\r\n[Main]\r\n  Width = 800 \r\nName=\"quoted value\"\r\n\r\n[Other]\r\nx=1\r\n");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("MAIN", "width", 0), 800);
  EXPECT_EQ(ini.ReadString("Main", "Name", ""), "quoted value");
  EXPECT_EQ(ini.ReadString("Main", "Missing", "dflt"), "dflt");
  EXPECT_TRUE(ini.SectionExists("other"));
  ini.WriteString("Main", "Height", "600");
  EXPECT_EQ(Read(path),
            "; kept\r\n[Main]\r\n  Width = 800 \r\nName=\"quoted value\"\r\nHeight=600\r\n\r\n"
            "[Other]\r\nx=1\r\n");
  ini.DeleteKey("Main", "width");
  EXPECT_FALSE(ini.ValueExists("Main", "Width"));
  EXPECT_TRUE(ini.ValueExists("Main", "Height"));
}

TEST(IniFileTest, IntegersAndBooleansReadAsTheClassLibraryDid) {
  // Blanks may stand around a number, never inside it.
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"42", 42},        {" -7", -7}, {"$1F", 31}, {"0x10", 16},  {"0X10", 16},
               {"12abc", 99},     {"", 99},    {"abc", 99}, {"$", 99},     {"99999999999", 99},
               {"$FFFFFFFF", -1}, {"- 5", 99}, {"$ 5", 99}, {"0x 10", 99}, {"$ -5", 99}};
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("n.ini"));
  for (const auto& c : cases) {
    ini.WriteString("S", "K", c.text);
    EXPECT_EQ(ini.ReadInteger("S", "K", 99), c.expected) << c.text;
  }
  ini.WriteString("S", "B", "2");
  EXPECT_TRUE(ini.ReadBool("S", "B", false));
  ini.WriteString("S", "B", "0");
  EXPECT_FALSE(ini.ReadBool("S", "B", true));
  ini.WriteString("S", "B", "yes");  // not a number: the default
  EXPECT_TRUE(ini.ReadBool("S", "B", true));
}

TEST(IniFileTest, LineBreaksAndNulNeverReachTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.ini");
  TIniFile ini(path);
  ini.WriteString("Current File", "CurrentFilename", QString("a\r\nb") + QChar(0) + "c\nd");
  ini.WriteString("Main", "Evil", "x\n[Assembler]\nSelectedFamily=6809");
  EXPECT_EQ(
      Read(path),
      "[Current File]\nCurrentFilename=abcd\n\n[Main]\nEvil=x[Assembler]SelectedFamily=6809\n");
  EXPECT_FALSE(ini.SectionExists("Assembler"));
}

// An ini file from the original platform is in a Windows code page with CR LF: what is not
// changed stays byte for byte, values read as Windows-1252 unless they are UTF-8, and a changed
// value is written the file's way.
TEST(IniFileTest, AWindowsFileKeepsItsBytesItsLineEndsAndItsCodePage) {
  QTemporaryDir dir;
  const QString path = dir.filePath("norbex.ini");
  const QByteArray comment =
      "# Gr\xf6\xdf"
      "e \x80\r\n";
  Write(path, comment + "[Options]\r\nLogDir=/home/lab/\xe4\xf6\xfc/\r\nOther=1");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("Options", "LogDir", ""), "/home/lab/äöü/");
  ini.WriteString("Options", "Other", "2");
  EXPECT_EQ(ReadBytes(path), comment + "[Options]\r\nLogDir=/home/lab/\xe4\xf6\xfc/\r\nOther=2");
  ini.WriteString("Options", "LogDir", "/home/lab/Grüße €/");
  ini.WriteString("Options", "Greek", "Ωmega");  // no Windows-1252 for it: UTF-8
  EXPECT_EQ(ReadBytes(path), comment +
                                 "[Options]\r\nLogDir=/home/lab/Gr\xfc\xdf"
                                 "e \x80/\r\nOther=2\r\n"
                                 "Greek=\xce\xa9mega\r\n");
  TIniFile again(path);
  EXPECT_EQ(again.ReadString("Options", "LogDir", ""), "/home/lab/Grüße €/");
  EXPECT_EQ(again.ReadString("Options", "Greek", ""), "Ωmega");

  // A UTF-8 file with LF stays one.
  Write(path, "; äöü\n[Options]\nLogDir=/ä/\n");
  ini.WriteString("Options", "LogDir", "/ö/");
  EXPECT_EQ(ReadBytes(path), "; \xc3\xa4\xc3\xb6\xc3\xbc\n[Options]\nLogDir=/\xc3\xb6/\n");
}

// A profile saved by an editor that ends lines with CR alone: its settings count, and it is
// written back with CR ends.
TEST(IniFileTest, ACrOnlyFileIsReadAndKeepsItsLineEnds) {
  QTemporaryDir dir;
  const QString path = dir.filePath("norbex.ini");
  Write(path, "[Options]\rComPort=COM2\rLeft=1\r[Main]\rTop=3\r");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("Options", "ComPort", ""), "COM2");
  EXPECT_EQ(ini.ReadInteger("Main", "Top", 0), 3);
  ini.WriteString("Options", "Left", "2");
  ini.WriteString("Options", "Baud", "9600");
  EXPECT_EQ(ReadBytes(path), "[Options]\rComPort=COM2\rLeft=2\rBaud=9600\r[Main]\rTop=3\r");
}

TEST(IniFileTest, AFailedWriteThrowsAndLeavesNothingBehind) {
  QTemporaryDir dir;
  // A folder in the file's place cannot be replaced, whatever the rights.
  const QString path = dir.filePath("n.ini");
  QDir().mkpath(path);
  TIniFile ini(path);
  EXPECT_THROW(ini.WriteString("Main", "Left", "2"), EIniFileException);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
  EXPECT_FALSE(ini.ValueExists("Main", "Left"));
}

// A full disk: the error names the system's reason; with a handler the profile goes on in
// memory after one call, and the file on disk stays as it was.
TEST(IniFileTest, AFullDiskGivesItsReasonOrGoesOnInMemory) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.ini");
  Write(path, "[Main]\nLeft=1\n");
  TIniFile ini(path);
  TFileSizeLimit full(4);
  try {
    ini.WriteString("Main", "Left", "2");
    ADD_FAILURE() << "no error";
  } catch (const EIniFileException& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()),
              "Unable to write to \"" + path + "\": File too large");
  }
  QStringList told;
  ini.SetWriteFailureHandler([&](const QString& message) { told << message; });
  ini.WriteString("Main", "Left", "2");
  ini.WriteString("Main", "Top", "3");
  ini.DeleteKey("Main", "Left");
  EXPECT_EQ(told, QStringList{"Unable to write to \"" + path + "\": File too large"});
  EXPECT_EQ(ini.ReadInteger("Main", "Top", 0), 3);
  EXPECT_FALSE(ini.ValueExists("Main", "Left"));
  EXPECT_EQ(ReadBytes(path), "[Main]\nLeft=1\n");
}

// The writes of one Update replace the file once, and reads see them at once; when the
// writes throw or the file cannot take them, none of them is kept.
TEST(IniFileTest, AnUpdateLandsWholeOrNotAtAll) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.ini");
  Write(path, "[Main]\nLeft=1\n");
  TIniFile ini(path);
  ini.Update([&] {
    ini.WriteString("Main", "Top", "3");
    ini.Update([&] { ini.DeleteKey("Main", "Left"); });
    EXPECT_EQ(ini.ReadInteger("Main", "Top", 0), 3);
    EXPECT_FALSE(ini.ValueExists("Main", "Left"));
    EXPECT_EQ(ReadBytes(path), "[Main]\nLeft=1\n");
  });
  EXPECT_EQ(ReadBytes(path), "[Main]\nTop=3\n");

  const auto twoWrites = [&] {
    ini.WriteString("Main", "Left", "4");
    ini.WriteString("Other", "Width", "5");
  };
  EXPECT_THROW(ini.Update([&] {
    twoWrites();
    throw std::runtime_error("stopped");
  }),
               std::runtime_error);
  {
    TFileSizeLimit full(4);
    EXPECT_THROW(ini.Update(twoWrites), EIniFileException);
  }
  EXPECT_FALSE(ini.ValueExists("Main", "Left"));
  EXPECT_FALSE(ini.SectionExists("Other"));
  EXPECT_EQ(ReadBytes(path), "[Main]\nTop=3\n");
}

TEST(IniFileTest, SeesChangesMadeByOthers) {
  QTemporaryDir dir;
  const QString path = dir.filePath("n.ini");
  TIniFile ini(path);
  ini.WriteString("Main", "Left", "1");
  Write(path, "[Main]\nLeft=12345\n");
  EXPECT_EQ(ini.ReadInteger("Main", "Left", 0), 12345);
}

TEST(IniFileTest, IniPathCanBeForced) {
  qputenv("ZN_TEST_INI", "/tmp/somewhere/x.ini");
  EXPECT_EQ(ExecutableIniPath("ZN_TEST_INI"), "/tmp/somewhere/x.ini");
  qunsetenv("ZN_TEST_INI");
  // Beside the test executable, whose folder is writable here.
  EXPECT_TRUE(ExecutableIniPath("ZN_TEST_INI").endsWith("/platform_tests.ini"));
}
