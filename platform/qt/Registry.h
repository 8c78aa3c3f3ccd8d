#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "FileResult.h"
#include "TextLines.h"

// A key of the current user's registry, kept as one typed settings file per key path under
// the user's configuration folder, written atomically when the key is closed. A person may
// edit the file: comments ("#"), blank lines and lines the key does not understand stay, in
// their own bytes and line ends (TTextLines).
class TRegistry {
 public:
  enum class TDataType { None, String, Integer };

  TRegistry() = default;
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // $XDG_CONFIG_HOME, else ~/.config; a non-empty override (tests) wins.
  static QString GetRootFolder();
  static void SetRootFolder(const QString& folder);
  // "\Software\A\B" -> <root>/A/B.conf; empty for a path that would leave the root.
  static QString FileForKey(const QString& key);

  // Fails when the key does not exist or its file cannot be read.
  bool OpenKeyReadOnly(const QString& key);
  // With canCreate a missing key starts empty.
  bool OpenKey(const QString& key, bool canCreate);
  // Writes a changed key; false when the file could not be replaced, with how it failed in
  // `result` when given.
  bool CloseKey(TFileResult* result = nullptr);

  bool ValueExists(const QString& name) const { return FValues.contains(name); }
  TDataType GetDataType(const QString& name) const;
  // A missing string reads as empty; nothing when the value has another type.
  std::optional<QString> ReadString(const QString& name) const;
  // Nothing when the value is missing or not an integer.
  std::optional<qint32> ReadInteger(const QString& name) const;
  std::optional<bool> ReadBool(const QString& name) const;
  void WriteString(const QString& name, const QString& value);
  void WriteInteger(const QString& name, qint32 value);
  void WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

 private:
  struct TValue {
    TDataType Type = TDataType::None;
    QString Text;
    qint32 Number = 0;
    int Line = -1;    // in FLines
    QString Comment;  // "# ..." after the value
  };
  bool Load(const QString& file, bool& exists);
  void Store(const QString& name, TValue value);
  static QString Format(const QString& name, const TValue& value);

  QString FFile;
  bool FOpen = false;
  bool FWritable = false;
  bool FChanged = false;
  QMap<QString, TValue> FValues;
  // The file as read; lines the key does not change are written back byte for byte.
  TTextLines FLines;
};
