#include "FileErrorTexts.h"

#include <cerrno>
#include <cstring>

#include "AtomicFile.h"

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

// A save names its failure by the system's text; the error number behind it is found again.
std::string GermanSystemText(const std::string& reason) {
  if (reason == NotARegularFile) return NotARegularFileText;
  for (const TReasonText& text : ReasonTexts)
    if (reason == std::strerror(text.Error)) return text.Save;
  return reason;
}

// The text, then the reason as a sentence of its own.
std::string WithReason(std::string text, const std::string& reason) {
  return reason.empty() ? text : text + " " + reason + ".";
}

}  // namespace

std::string GermanSaveReason(const std::string& reason) {
  const std::size_t kept = reason.find(OldContentsKeptIn);
  if (kept == std::string::npos) return GermanSystemText(reason);
  return GermanSystemText(reason.substr(0, kept)) + "; der alte Inhalt ist in " +
         reason.substr(kept + std::strlen(OldContentsKeptIn)) + " erhalten";
}

std::string GermanLoadReason(TFileRead result, int error, std::size_t limit) {
  switch (result) {
    case TFileRead::Ok: return {};
    case TFileRead::TooLarge:
      return "Die Datei ist größer als " + (limit % (std::size_t(1) << 20) == 0
                                                ? std::to_string(limit >> 20) + " MB"
                                                : std::to_string(limit) + " Bytes");
    case TFileRead::Missing:
    case TFileRead::Unreadable: break;
  }
  if (error == 0) return NotARegularFileText;
  if (const TReasonText* text = TextFor(error)) return text->Load ? text->Load : text->Save;
  return std::strerror(error);
}

std::string SaveErrorText(const std::string& fileName, const std::string& reason) {
  return WithReason("Beim Speichern der Datei '" + fileName +
                        "' ist ein Fehler aufgetreten! Der Speichervorgang wurde nicht "
                        "ordnungsgemäß abgeschlossen.",
                    GermanSaveReason(reason));
}

std::string SettingsSaveErrorText(const std::string& fileName, const std::string& reason) {
  return "Die Einstellungen konnten nicht in der Datei '" + fileName +
         "' gespeichert werden: " + GermanSaveReason(reason) + ".";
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
