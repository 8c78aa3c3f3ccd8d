#include "uAssemblerRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <cstring>

#include "FileName.h"
#include "Windows1252.h"
#include "uIdeSettings.h"

namespace Norbex {

namespace {

QStringList SplitTemplate(const QString& commandTemplate) {
  QStringList tokens;
  QString current;
  bool quoted = false, inToken = false;
  for (const QChar c : commandTemplate) {
    if (c == '"') {
      quoted = !quoted;
      inToken = true;
    } else if (c.isSpace() && !quoted) {
      if (inToken) tokens << current;
      current.clear();
      inToken = false;
    } else {
      current += c;
      inToken = true;
    }
  }
  if (inToken) tokens << current;
  return tokens;
}

// A name that begins with "-" would be read as an option; "./" keeps it a file of the
// working folder.
QString AsFileArgument(const QString& name) { return name.startsWith('-') ? "./" + name : name; }

QString ExpandPlaceholders(const QString& token, const QString& name, const QString& nameNoExt) {
  QString out;
  for (qsizetype i = 0; i < token.size(); ++i) {
    // Only a name at the start of an argument could pass for an option.
    const auto insert = [&](const QString& text) { out += i == 0 ? AsFileArgument(text) : text; };
    if (token[i] == '%')
      insert(name);
    else if (token[i] == '@')
      insert(nameNoExt);
    else
      out += token[i];
  }
  return out;
}

QString DecodeOutput(const QByteArray& data) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(data);
  return utf8.hasError() ? Windows1252::ToText(data) : text;
}

QString NameWithoutExtension(const QString& name) {
  return QString::fromStdString(ChangeFileExt(name.toStdString(), {}));
}
}  // namespace

const TFamilyKeys* FamilyKeysOf(const QString& family) {
  for (const TFamilyKeys& keys : kFamilies)
    if (family == QLatin1String(keys.Family)) return &keys;
  return nullptr;
}

TAssemblerCommand BuildAssemblerCommand(const QString& assemblerPath,
                                        const QString& commandTemplate, const QString& sourceName) {
  const QString name = QFileInfo(sourceName).fileName();
  const QString nameNoExt = NameWithoutExtension(name);
  TAssemblerCommand command;
  command.Program = assemblerPath;
  for (const QString& token : SplitTemplate(commandTemplate))
    command.Arguments << ExpandPlaceholders(token, name, nameNoExt);
  return command;
}

TCapturedRun RunCaptured(const TAssemblerCommand& command, const QString& workingFolder) {
  TCapturedRun run;
  QTemporaryFile output(QDir::tempPath() + "/~ZQXXXXXX");
  if (!output.open()) {
    run.Error = TCaptureError::TempFileForStdout;
    return run;
  }
  run.Result = RunToFile(command.Program, command.Arguments, workingFolder, output.handle());
  QCoreApplication::processEvents();
  if (run.Result.End == TProcessResult::TEnd::StartFailed) {
    run.Error = TCaptureError::StartFailed;
    return run;
  }
  output.seek(0);
  QString text = DecodeOutput(output.readAll());
  if (text.endsWith('\n')) text.chop(1);
  if (!text.isEmpty()) {
    run.Lines = text.split('\n');
    for (QString& line : run.Lines)
      if (line.endsWith('\r')) line.chop(1);
  }
  return run;
}

QString ResultLine(const TCapturedRun& run) {
  switch (run.Error) {
    case TCaptureError::TempFileForStdout:
      return QStringLiteral("Error creating tempfile for stdout");
    case TCaptureError::StartFailed: return SystemErrorText(run.Result.Error);
    case TCaptureError::None: break;
  }
  if (run.Result.End == TProcessResult::TEnd::Crashed)
    return QStringLiteral("The assembler ended abnormally: signal %1 (%2)")
        .arg(run.Result.Signal)
        .arg(QString::fromLocal8Bit(strsignal(run.Result.Signal)));
  return "Exitcode = " + QString::number(unsigned(run.Result.ExitCode));
}

bool RunAssembler(TIdeSettings& settings, const TFamilyKeys* keys, const QString& assemblerPath,
                  const QString& sourceFile, IAssemblerOutput& output) {
  const QFileInfo source(sourceFile);
  const QString folder = source.absolutePath();
  const QString name = source.fileName();
  settings.SetCurrentFile(folder, name, NameWithoutExtension(name));

  const TFamilySettings family = keys ? settings.Family(*keys) : TFamilySettings();
  const QString& commandTemplate = family.CommandLine;
  const QString& batch = family.BatchFile;
  const TCapturedRun run =
      RunCaptured(BuildAssemblerCommand(assemblerPath, commandTemplate, name), folder);
  for (const QString& line : run.Lines) output.AddMessage(line);
  output.AddMessage(ResultLine(run));

  // Only an assembler that really ran, ended normally and answered 0 leads to the batch file.
  const bool assembled = run.Error == TCaptureError::None && run.Result.Succeeded();
  if (!assembled || batch.isEmpty()) return assembled;
  if (!QFileInfo(batch).isFile()) {
    output.ShowError("Can not find: " + batch + " See View..Options..Asm Command Lines");
    return true;
  }
  output.AddMessage("Running batch file: " + batch);
  StartShellScript(QFileInfo(batch).absoluteFilePath(), {AsFileArgument(name)}, folder);
  return true;
}

}  // namespace Norbex
