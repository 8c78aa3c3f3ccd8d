#pragma once
#include <string>
#include <vector>

// The old contents of a file written in place wait in a folder of the user's own until the new
// ones are on disk: `$XDG_STATE_HOME/<program>/kept-copies` (`~/.local/state` when it is not
// set), which a reboot keeps. A copy bears the file's name and six random characters; once it
// is whole, "<copy>.path" beside it names the file it holds, so a copy with that name is one
// the file may need. A save that ends removes both.
std::string KeptCopiesFolder();
constexpr const char* KeptCopyPathSuffix = ".path";
// A copy the user has been told of.
constexpr const char* KeptCopyToldSuffix = ".told";

struct TInterruptedSave {
  std::string File, Copy;
};
// The copies of saves that were stopped while they overwrote their file and that no start
// told of before, each marked as told now. A copy whose save died before it touched the file
// goes, and so do the notes of copies the user has removed; a save still at work is left alone.
std::vector<TInterruptedSave> TakeInterruptedSaves();
// What Norbex tells of them at its start.
std::string EnglishInterruptedSavesText(const std::vector<TInterruptedSave>& saves);
