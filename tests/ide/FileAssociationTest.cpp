#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "ControlByName.h"
#include "FileSizeLimit.h"
#include "IdeFixture.h"
#include "WithoutFileRights.h"
#include "frmOptions.h"
#include "uFileAssociation.h"

using namespace FileAssociation;

namespace {
// XDG_DATA_HOME, XDG_CONFIG_HOME and PATH point into a temporary folder while it lives.
class TXdgHome {
 public:
  TXdgHome() {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "PATH"})
      FSaved.emplace_back(name, qgetenv(name));
    qputenv("XDG_DATA_HOME", Data().toUtf8());
    qputenv("XDG_CONFIG_HOME", Config().toUtf8());
    QDir().mkpath(Bin());
    qputenv("PATH", Bin().toUtf8());
  }
  ~TXdgHome() {
    for (const auto& [name, value] : FSaved) qputenv(name, value);
  }
  QString Data() const { return FDir.filePath("data"); }
  QString Config() const { return FDir.filePath("config"); }
  QString Bin() const { return FDir.filePath("bin"); }
  QString Log() const { return FDir.filePath("tools.log"); }
  // The files below data and config, relative to the folder.
  QStringList Files() const {
    QStringList files;
    QDirIterator it(FDir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(FDir.path()).relativeFilePath(it.next());
    files.removeAll("tools.log");
    files.sort();
    return files;
  }

 private:
  QTemporaryDir FDir;
  std::vector<std::pair<const char*, QByteArray>> FSaved;
};

TEST(FileAssociationTest, ExtensionRules) {
  const struct {
    const char* typed;
    TExtensionError error;
    const char* extension;
  } cases[] = {
      {"asm", TExtensionError::None, ".asm"},     {".asm", TExtensionError::None, ".asm"},
      {"s", TExtensionError::None, ".s"},         {".A_1", TExtensionError::None, ".A_1"},
      {"", TExtensionError::Empty, ""},           {".", TExtensionError::Empty, ""},
      {"abcd", TExtensionError::None, ".abcd"},   {".abcd", TExtensionError::TooLong, ""},
      {"abcde", TExtensionError::TooLong, ""},    {".abc", TExtensionError::None, ".abc"},
      {"a.b", TExtensionError::BadCharacter, ""}, {"a b", TExtensionError::BadCharacter, ""},
      {"ä", TExtensionError::BadCharacter, ""},   {"a/", TExtensionError::BadCharacter, ""},
  };
  for (const auto& c : cases) {
    QString extension;
    EXPECT_EQ(CheckExtension(QString::fromUtf8(c.typed), extension), c.error) << c.typed;
    EXPECT_EQ(extension, c.extension) << c.typed;
  }
  EXPECT_EQ(ExtensionErrorText(TExtensionError::Empty), "You must specify an Extension");
  EXPECT_EQ(ExtensionErrorText(TExtensionError::TooLong), "Extension is too long");
}

TEST(FileAssociationTest, ExecLineQuotesThePath) {
  EXPECT_EQ(ExecLine("/opt/norbex"), "\"/opt/norbex\" %f");
  EXPECT_EQ(ExecLine("/my dir/50%/a\"b$c`d\\e"),
            "\"/my dir/50%%/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e\" %f");
}

TEST(FileAssociationTest, MakeThenRemoveLeavesOnlyWhatWasThere) {
  TXdgHome home;
  QDir().mkpath(home.Config());
  const QByteArray foreign =
      "[Default Applications]\ntext/html=firefox.desktop;\n\n[Added Associations]\nx/y=z;\n";
  WriteFile(home.Config() + "/mimeapps.list", foreign);
  QString error;
  ASSERT_TRUE(Make(".ASM", "/opt/my norbex", error)) << error.toStdString();
  EXPECT_EQ(home.Files(),
            (QStringList{"config/mimeapps.list", "data/applications/norbex-asm.desktop",
                         "data/mime/packages/norbex-asm.xml"}));
  const QByteArray package = ReadFile(home.Data() + "/mime/packages/norbex-asm.xml");
  EXPECT_TRUE(package.contains("<mime-type type=\"text/x-norbex-asm\">")) << package.constData();
  EXPECT_TRUE(package.contains("<glob pattern=\"*.ASM\" weight=\"60\"/>")) << package.constData();
  const QByteArray entry = ReadFile(home.Data() + "/applications/norbex-asm.desktop");
  EXPECT_TRUE(entry.contains("\nExec=\"/opt/my norbex\" %f\n")) << entry.constData();
  EXPECT_TRUE(entry.contains("\nMimeType=text/x-norbex-asm;\n")) << entry.constData();
  EXPECT_EQ(ReadFile(home.Config() + "/mimeapps.list"),
            "[Default "
            "Applications]\ntext/x-norbex-asm=norbex-asm.desktop;\ntext/html=firefox.desktop;\n\n"
            "[Added Associations]\nx/y=z;\n");
  // A second Make replaces its own line.
  ASSERT_TRUE(Make(".asm", "/opt/norbex", error));
  EXPECT_EQ(ReadFile(home.Config() + "/mimeapps.list").count("text/x-norbex-asm="), 1);

  ASSERT_TRUE(Remove(".asm", error)) << error.toStdString();
  EXPECT_EQ(home.Files(), QStringList{"config/mimeapps.list"});
  EXPECT_EQ(ReadFile(home.Config() + "/mimeapps.list"), foreign);
  // Nothing left to remove is no error.
  EXPECT_TRUE(Remove(".asm", error));

  // A list that held only our line goes with it.
  QFile::remove(home.Config() + "/mimeapps.list");
  ASSERT_TRUE(Make("s", "/opt/norbex", error));
  ASSERT_TRUE(Remove(".s", error));
  EXPECT_EQ(home.Files(), QStringList{});
}

TEST(FileAssociationTest, RemoveKeepsAnotherProgramTheUserChose) {
  TXdgHome home;
  QString error;
  ASSERT_TRUE(Make(".asm", "/opt/norbex", error));
  WriteFile(home.Config() + "/mimeapps.list",
            "[Default Applications]\ntext/x-norbex-asm=gedit.desktop;\n");
  ASSERT_TRUE(Remove(".asm", error));
  EXPECT_EQ(home.Files(), QStringList{"config/mimeapps.list"});
}

TEST(FileAssociationTest, TheDesktopCachesAreUpdatedWhenTheToolsAreThere) {
  TXdgHome home;
  for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
    const QString script = home.Bin() + '/' + tool;
    WriteFile(script, QByteArray("#!/bin/sh\necho \"") + tool + " $*\" >> \"" +
                          home.Log().toUtf8() + "\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QString error;
  ASSERT_TRUE(Make(".asm", "/opt/norbex", error));
  ASSERT_TRUE(Remove(".asm", error));
  const QString mime = "update-mime-database " + home.Data() + "/mime\n";
  const QString desktop = "update-desktop-database " + home.Data() + "/applications\n";
  EXPECT_EQ(QString::fromUtf8(ReadFile(home.Log())), mime + desktop + mime + desktop);
}

TEST(FileAssociationTest, AFileThatCanNotBeWrittenIsReported) {
  TXdgHome home;
  const QString entry = home.Data() + "/applications/norbex-asm.desktop";
  QString error;
  // A folder where the desktop entry should go.
  QDir().mkpath(entry);
  EXPECT_FALSE(Make(".asm", "/opt/norbex", error));
  EXPECT_TRUE(error.startsWith("Can not write " + entry)) << error.toStdString();
  EXPECT_FALSE(QFile::exists(home.Config() + "/mimeapps.list"));

  // A full disk: the old entry stays whole and the failure is told.
  QDir(entry).removeRecursively();
  WriteFile(entry, "old");
  {
    TFileSizeLimit full(16);
    EXPECT_FALSE(Make(".asm", "/opt/norbex", error));
  }
  EXPECT_TRUE(error.startsWith("Can not write ")) << error.toStdString();
  EXPECT_EQ(ReadFile(entry), "old");
}

TEST(FileAssociationTest, AListThatCanNotBeReadIsReportedAndLeftAsItIs) {
  TXdgHome home;
  QDir().mkpath(home.Config());
  const QString list = home.Config() + "/mimeapps.list";
  const QByteArray foreign = "[Default Applications]\ntext/html=firefox.desktop;\n";
  WriteFile(list, foreign);
  QFile::setPermissions(list, QFile::WriteOwner);
  QString error;
  {
    TWithoutFileRights user;
    EXPECT_FALSE(Make(".asm", "/opt/norbex", error));
  }
  EXPECT_TRUE(error.startsWith("Can not read " + list + ": Permission denied"))
      << error.toStdString();
  QFile::setPermissions(list, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(ReadFile(list), foreign);
}

class AssociationsPageTest : public TIdeTest {};

TEST_F(AssociationsPageTest, TheButtonsCheckTheExtensionFirst) {
  TXdgHome home;
  WriteSettledIni();
  Start();
  Norbex::TOptionsForm options(Form->Settings(), Form->TerminalPage(), Form.get());
  Control<QLineEdit>(options, "edtExtension")->setText(".abcd");
  Control<QPushButton>(options, "BtnMakeAssoc")->click();
  EXPECT_EQ(Dialogs.Texts(), QStringList{"Extension is too long"});
  EXPECT_EQ(home.Files(), QStringList{});

  Dialogs.Messages.clear();
  // Four letters fit as typed, though not once the dot is put in front.
  Control<QLineEdit>(options, "edtExtension")->setText("abcd");
  Control<QPushButton>(options, "BtnMakeAssoc")->click();
  EXPECT_EQ(Dialogs.Texts(), QStringList{"Done"});
  EXPECT_EQ(options.Extension(), ".abcd");
  EXPECT_EQ(Ini("Assembler Extension", "ext"), "abcd");
  EXPECT_TRUE(
      ReadFile(home.Data() + "/applications/norbex-abcd.desktop")
          .contains("Exec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\" %f"));

  Dialogs.Messages.clear();
  Control<QPushButton>(options, "BtnRemoveAssoc")->click();
  EXPECT_EQ(Dialogs.Texts(), QStringList{"Done"});
  EXPECT_EQ(home.Files(), QStringList{});
}
}  // namespace
