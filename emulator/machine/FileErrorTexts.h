#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "FileResult.h"
#include "KeptCopies.h"

// Zelto's texts for a file that could not be saved or loaded, each with the system's reason
// in German. Every save and load of the program and its machine tells its failure with these.

constexpr const char* SaveErrorCaption = "Fehler beim Speichern!";
constexpr const char* LoadErrorCaption = "Fehler beim Laden!";
constexpr const char* UploadErrorCaption = "Fehler beim Hochladen!";

// Why a file could not be saved, or read, in German; empty when it could. An error of the
// system without a German text keeps the system's text.
std::string GermanSaveReason(const TFileResult& result);
std::string GermanLoadReason(const TFileResult& result);
// What the start tells of saves that were stopped while they overwrote their file.
std::string InterruptedSavesText(const std::vector<TInterruptedSave>& saves);

// A file that could not be saved: a hex file, a recording.
std::string SaveErrorText(const std::string& fileName, const TFileResult& failure);
// The settings file, at the end of the program.
std::string SettingsSaveErrorText(const std::string& fileName, const std::string& germanReason);
// A hex file that could not be read, and one that is none; memory stays as it was.
std::string HexLoadErrorText(const std::string& fileName, const std::string& germanReason);
std::string HexFormatErrorText(const std::string& fileName);
// A signal file that could not be read.
std::string SignalLoadErrorText(const std::string& fileName, const std::string& germanReason);
// A file that could not be read or sent whole to the lab server; `germanReason` is empty when
// the sending failed.
std::string UploadErrorText(const std::string& fileName, const std::string& germanReason);
