#pragma once
#include <QString>
#include <QStringList>
#include <iterator>
#include <span>

#include "ProcessRunner.h"

namespace Norbex {

class TIdeSettings;

// The ini keys of one processor family.
struct TFamilyKeys {
  const char* Family;
  const char* AssemblerKey;
  const char* HelpKey;
  const char* TemplateKey;
  const char* BatchKey;
  const char* DefaultTemplate;
  const char* Choice;         // the family as the options dialog names it
  const char* AssemblerFile;  // the assembler's and its help file's usual names
  const char* HelpFile;
};
// The families in their order: 6809, 68hc11, 68hc12. Every list of families is sized from
// this table.
inline constexpr TFamilyKeys kFamilies[] = {
    {"6809", "6809AssemblerPath", "6809HelpPath", "6809CommandLine", "6809BatchFile", "-lo -s %",
     "6809", "as9", "as9.txt"},
    {"68hc11", "hc11AssemblerPath", "hc11HelpPath", "as11CommandLine", "as11BatchFile", "-lo -s %",
     "6811", "as11", "as11.txt"},
    {"68hc12", "hc12AssemblerPath", "hc12HelpPath", "as12CommandLine", "as12BatchFile",
     "% -o@.s19 -L@.lst", "6812", "as12", "as12.htm"},
};
inline constexpr std::size_t kFamilyCount = std::size(kFamilies);
inline std::span<const TFamilyKeys> AllFamilies() { return kFamilies; }
// None for a family value other than "6809", "68hc11" and "68hc12" (compared exactly).
const TFamilyKeys* FamilyKeysOf(const QString& family);

// The assembler's start: its program and the argument list made from the family's template.
struct TAssemblerCommand {
  QString Program;
  QStringList Arguments;
};
// The template is split into arguments at blanks (double quotes group), then "%" becomes the
// source name and "@" the name without extension, in one pass: an "@" or blank inside the
// inserted name stays as it is and the name stays one argument. A name that opens an argument
// and begins with "-" gets "./", so that no file name passes for an option.
TAssemblerCommand BuildAssemblerCommand(const QString& assemblerPath,
                                        const QString& commandTemplate, const QString& sourceName);

// Why a captured run produced no output of the program.
enum class TCaptureError {
  None,
  TempFileForStdout,  // the file for the output could not be made
  StartFailed,        // the program did not start; the system's error number is in the result
};

struct TCapturedRun {
  TCaptureError Error = TCaptureError::None;
  TProcessResult Result;
  QStringList Lines;  // the output, standard output and standard error in their order
};

// Runs `command` in `workingFolder` with its output captured.
TCapturedRun RunCaptured(const TAssemblerCommand& command, const QString& workingFolder);

// The messages line that tells how a run ended.
QString ResultLine(const TCapturedRun& run);

// Where an assembler run reports to.
class IAssemblerOutput {
 public:
  virtual ~IAssemblerOutput() = default;
  virtual void AddMessage(const QString& line) = 0;
  virtual void ShowError(const QString& text) = 0;
};

// Assembles `sourceFile` with the family's template (none: no arguments) and, after a run
// that ended normally with 0, starts the family's batch file. The source's names go to the
// settings' current file first, for the batch file and the tools to read. True when the
// assembler ran and answered 0.
bool RunAssembler(TIdeSettings& settings, const TFamilyKeys* keys, const QString& assemblerPath,
                  const QString& sourceFile, IAssemblerOutput& output);

}  // namespace Norbex
