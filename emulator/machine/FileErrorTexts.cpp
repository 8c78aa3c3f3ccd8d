#include "FileErrorTexts.h"

#include <cerrno>
#include <cstring>

namespace {

// The causes a user can remedy, as a save and as a load meets them.
struct TReasonText {
  int Error;
  const char* Save;
  const char* Load;
};
constexpr TReasonText ReasonTexts[] = {
    {EACCES, "Keine Schreibberechtigung", "Keine Leseberechtigung"},
    {EPERM, "Keine Schreibberechtigung", "Keine Leseberechtigung"},
    {ENOSPC, "Der Datenträger ist voll", nullptr},
    {EDQUOT, "Das Speicherkontingent ist erschöpft", nullptr},
    {EFBIG, "Die Datei wird zu groß", nullptr},
    {EROFS, "Das Dateisystem ist schreibgeschützt", nullptr},
    {ENOENT, "Der Ordner fehlt", "Die Datei ist nicht vorhanden"},
    {ENOTDIR, "Ein Teil des Pfades ist kein Ordner", nullptr},
    {EISDIR, "An Stelle der Datei steht ein Ordner", nullptr},
    {ENAMETOOLONG, "Der Name ist zu lang", nullptr},
    {EIO, "Ein- und Ausgabefehler des Datenträgers", nullptr},
};
constexpr const char* NotARegularFileText = "Es ist keine gewöhnliche Datei";

const TReasonText* TextFor(int error) {
  for (const TReasonText& text : ReasonTexts)
    if (text.Error == error) return &text;
  return nullptr;
}

// The text, then the reason as a sentence of its own.
std::string WithReason(std::string text, const std::string& reason) {
  return reason.empty() ? text : text + " " + reason + ".";
}

// The reason for the file itself; what a save and a load met differ only in the texts of the
// system's errors.
std::string GermanReason(const TFileResult& result, bool save) {
  std::string reason;
  switch (result.Kind) {
    case TFileResult::TKind::Ok: return {};
    case TFileResult::TKind::NotRegular: reason = NotARegularFileText; break;
    case TFileResult::TKind::TooLarge:
      reason = "Die Datei ist größer als " + (result.Limit % (std::size_t(1) << 20) == 0
                                                  ? std::to_string(result.Limit >> 20) + " MB"
                                                  : std::to_string(result.Limit) + " Bytes");
      break;
    case TFileResult::TKind::System:
      if (const TReasonText* text = TextFor(result.Error))
        reason = save || !text->Load ? text->Save : text->Load;
      else
        reason = std::strerror(result.Error);
      break;
  }
  switch (result.Part) {
    case TFileResult::TPart::File:
    case TFileResult::TPart::Folder: break;
    case TFileResult::TPart::TemporaryFolder:
      reason = "Temporärer Ordner '" + result.PartPath + "': " + reason;
      break;
    case TFileResult::TPart::KeptCopyFolder:
      reason = "Ordner für den alten Inhalt '" + result.PartPath + "': " + reason;
      break;
  }
  if (!result.KeptIn.empty()) reason += "; der alte Inhalt ist in " + result.KeptIn + " erhalten";
  return reason;
}

}  // namespace

std::string GermanSaveReason(const TFileResult& result) { return GermanReason(result, true); }

std::string GermanLoadReason(const TFileResult& result) { return GermanReason(result, false); }

std::string InterruptedSavesText(const std::vector<TInterruptedSave>& saves) {
  std::string text;
  for (const TInterruptedSave& save : saves) {
    if (!text.empty()) text += "\n\n";
    text += "Das Speichern der Datei '" + save.File +
            "' wurde unterbrochen, die Datei ist vielleicht unvollständig. Ihr alter Inhalt ist "
            "in '" +
            save.Copy + "' erhalten.";
  }
  return text;
}

std::string SaveErrorText(const std::string& fileName, const TFileResult& failure) {
  return WithReason("Beim Speichern der Datei '" + fileName +
                        "' ist ein Fehler aufgetreten! Der Speichervorgang wurde nicht "
                        "ordnungsgemäß abgeschlossen.",
                    GermanSaveReason(failure));
}

std::string SettingsSaveErrorText(const std::string& fileName, const std::string& germanReason) {
  return "Die Einstellungen konnten nicht in der Datei '" + fileName +
         "' gespeichert werden: " + germanReason + ".";
}

std::string HexLoadErrorText(const std::string& fileName, const std::string& germanReason) {
  return WithReason("Beim Laden der Datei '" + fileName +
                        "' ist ein Fehler aufgetreten! Der Inhalt des Systemspeichers wurde "
                        "nicht verändert.",
                    germanReason);
}

std::string HexFormatErrorText(const std::string& fileName) {
  return "Beim Laden der Datei '" + fileName +
         "' ist ein Fehler aufgetreten: Die Datei hat kein gültiges Intel Hex-Format! Der Inhalt "
         "des Systemspeichers wurde nicht verändert.";
}

std::string SignalLoadErrorText(const std::string& fileName, const std::string& germanReason) {
  return WithReason("Beim Laden der Signaldatei '" + fileName +
                        "' ist ein Fehler aufgetreten! Der Inhalt der Datei konnte nicht gelesen "
                        "werden.",
                    germanReason);
}

std::string UploadErrorText(const std::string& fileName, const std::string& germanReason) {
  return WithReason("Beim Hochladen der Datei '" + fileName +
                        "' ist ein Fehler aufgetreten! Die Datei wurde nicht vollständig zum "
                        "Server übertragen.",
                    germanReason);
}
