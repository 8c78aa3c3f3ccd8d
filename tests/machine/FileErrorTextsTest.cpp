#include "FileErrorTexts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using TPart = TFileResult::TPart;

// Every error a user can remedy has its German text, for a save and for a load.
TEST(FileErrorTexts, EachSystemErrorHasItsGermanText) {
  const struct {
    int error;
    const char* save;
    const char* load;
  } rows[] = {
      {EACCES, "Keine Schreibberechtigung", "Keine Leseberechtigung"},
      {EPERM, "Keine Schreibberechtigung", "Keine Leseberechtigung"},
      {ENOSPC, "Der Datenträger ist voll", "Der Datenträger ist voll"},
      {EDQUOT, "Das Speicherkontingent ist erschöpft", "Das Speicherkontingent ist erschöpft"},
      {EFBIG, "Die Datei wird zu groß", "Die Datei wird zu groß"},
      {EROFS, "Das Dateisystem ist schreibgeschützt", "Das Dateisystem ist schreibgeschützt"},
      {ENOENT, "Der Ordner fehlt", "Die Datei ist nicht vorhanden"},
      {ENOTDIR, "Ein Teil des Pfades ist kein Ordner", "Ein Teil des Pfades ist kein Ordner"},
      {EISDIR, "An Stelle der Datei steht ein Ordner", "An Stelle der Datei steht ein Ordner"},
      {ENAMETOOLONG, "Der Name ist zu lang", "Der Name ist zu lang"},
      {EIO, "Ein- und Ausgabefehler des Datenträgers", "Ein- und Ausgabefehler des Datenträgers"},
      // Without a German text the system's own stays.
      {EMFILE, std::strerror(EMFILE), std::strerror(EMFILE)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::strerror(row.error));
    const TFileResult failure = TFileResult::SystemError(row.error);
    EXPECT_EQ(GermanSaveReason(failure), row.save);
    EXPECT_EQ(GermanLoadReason(failure), row.load);
  }
  EXPECT_EQ(SaveErrorText("/lab/a.hex", TFileResult::SystemError(ENOSPC)),
            "Beim Speichern der Datei '/lab/a.hex' ist ein Fehler aufgetreten! Der "
            "Speichervorgang wurde nicht ordnungsgemäß abgeschlossen. Der Datenträger ist voll.");
  EXPECT_EQ(GermanLoadReason(TFileResult{}), "");
}

// What else a save or load meets: a file of another kind, one too large, a folder the save
// needed besides the file's own, old contents that could not be put back. Each is said once,
// in German.
TEST(FileErrorTexts, TheFolderThatFailedAndTheKeptCopyAreNamedInGerman) {
  TFileResult notRegular;
  notRegular.Kind = TFileResult::TKind::NotRegular;
  TFileResult tooLarge;
  tooLarge.Kind = TFileResult::TKind::TooLarge;
  tooLarge.Limit = std::size_t(16) << 20;
  TFileResult oddLimit = tooLarge;
  oddLimit.Limit = 1000;
  TFileResult kept = TFileResult::SystemError(ENOSPC);
  kept.KeptIn = "/home/u/.local/state/zelto/kept-copies/a.pia.Ab12Cd";
  const struct {
    TFileResult failure;
    std::string text;
  } cases[] = {
      {notRegular, "Es ist keine gewöhnliche Datei"},
      {tooLarge, "Die Datei ist größer als 16 MB"},
      {oddLimit, "Die Datei ist größer als 1000 Bytes"},
      {TFileResult::SystemError(ENOSPC, TPart::TemporaryFolder, "/tmp"),
       "Temporärer Ordner '/tmp': Der Datenträger ist voll"},
      {TFileResult::SystemError(ENOENT, TPart::KeptCopyFolder, "/s/zelto/kept-copies"),
       "Ordner für den alten Inhalt '/s/zelto/kept-copies': Der Ordner fehlt"},
      {TFileResult::SystemError(EACCES, TPart::Folder, "/lab"), "Keine Schreibberechtigung"},
      {kept,
       "Der Datenträger ist voll; der alte Inhalt ist in "
       "/home/u/.local/state/zelto/kept-copies/a.pia.Ab12Cd erhalten"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GermanSaveReason(c.failure), c.text);
  }
  EXPECT_EQ(SaveErrorText("a.pia", kept),
            "Beim Speichern der Datei 'a.pia' ist ein Fehler aufgetreten! Der Speichervorgang "
            "wurde nicht ordnungsgemäß abgeschlossen. Der Datenträger ist voll; der alte Inhalt "
            "ist in /home/u/.local/state/zelto/kept-copies/a.pia.Ab12Cd erhalten.");
}

TEST(FileErrorTexts, EachInterruptedSaveIsAParagraphOfItsOwn) {
  EXPECT_EQ(InterruptedSavesText({{"/lab/a.hex", "/s/a.hex.Ab12Cd"}, {"/lab/b.sig", "/s/b.sig.x"}}),
            "Das Speichern der Datei '/lab/a.hex' wurde unterbrochen, die Datei ist vielleicht "
            "unvollständig. Ihr alter Inhalt ist in '/s/a.hex.Ab12Cd' erhalten.\n\n"
            "Das Speichern der Datei '/lab/b.sig' wurde unterbrochen, die Datei ist vielleicht "
            "unvollständig. Ihr alter Inhalt ist in '/s/b.sig.x' erhalten.");
}

}  // namespace
