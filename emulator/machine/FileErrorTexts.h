#pragma once
#include <cstddef>
#include <string>

#include "RegularFile.h"

// Zelto's texts for a file that could not be saved or loaded, each with the system's reason
// in German. Every save and load of the program and its machine tells its failure with these.

constexpr const char* SaveErrorCaption = "Fehler beim Speichern!";
constexpr const char* LoadErrorCaption = "Fehler beim Laden!";
constexpr const char* UploadErrorCaption = "Fehler beim Hochladen!";

// A save's reason (the system's text for its error number, as a failed save gives it) in
// German; a reason without a German text stays as it is.
std::string GermanSaveReason(const std::string& reason);
// Why a file could not be read (ReadRegularFile's result and error), in German.
std::string GermanLoadReason(TFileRead result, int error, std::size_t limit);

// A file that could not be saved: a hex file, a recording. `reason` as a save gives it.
std::string SaveErrorText(const std::string& fileName, const std::string& reason);
// The settings file, at the end of the program.
std::string SettingsSaveErrorText(const std::string& fileName, const std::string& reason);
// A hex file that could not be read, and one that is none; memory stays as it was.
std::string HexLoadErrorText(const std::string& fileName, const std::string& germanReason);
std::string HexFormatErrorText(const std::string& fileName);
// A signal file that could not be read.
std::string SignalLoadErrorText(const std::string& fileName, const std::string& germanReason);
// A file that could not be read or sent whole to the lab server; `germanReason` is empty when
// the sending failed.
std::string UploadErrorText(const std::string& fileName, const std::string& germanReason);
