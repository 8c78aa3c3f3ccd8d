#pragma once
// 68HC11/68HC12 assembler highlighter: a Qt-free line scanner with its display attributes.
// The editor adapter (SynHighlighterHC11Lexer) hands it one line at a time.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Component.h"

// Value = what GetTokenKind answers.
enum class HC11TokenKind : std::uint8_t {
  tkComment,
  tkDirective,  // exists, but no scanner produces it
  tkIdentifier,
  tkKey,
  tkNull,
  tkNumber,
  tkSpace,
  tkString,
  tkSymbol,
  tkUnknown
};

// One display attribute: colours in the class library's colour encoding ($00BBGGRR,
// clNone for "no colour of its own") and a font-style bit set.
class TSynHighlighterAttributes {
 public:
  using TColor = std::int32_t;
  static constexpr TColor clNone = 0x1FFFFFFF;
  static constexpr TColor clMaroon = 0x000080;
  static constexpr TColor clNavy = 0x800000;
  static constexpr TColor clPurple = 0x800080;
  static constexpr TColor clTeal = 0x808000;
  static constexpr TColor clBlue = 0xFF0000;
  enum TFontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
  static constexpr int AllFontStyles = fsBold | fsItalic | fsUnderline | fsStrikeOut;

  explicit TSynHighlighterAttributes(std::string name) : FName(std::move(name)) {}

  const std::string& GetName() const { return FName; }
  TColor GetForeground() const { return FForeground; }
  void SetForeground(TColor value);
  TColor GetBackground() const { return FBackground; }
  void SetBackground(TColor value);
  // Bits of TFontStyle; other bits are dropped.
  int GetStyle() const { return FStyle; }
  void SetStyle(int value);

  // Called after every change that alters a value.
  void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }

  // $00BBGGRR to $RRGGBB; clNone and system colours have no RGB value.
  static std::optional<std::uint32_t> ColorToRgb(TColor color);

 private:
  void Changed();

  std::string FName;
  TColor FForeground = clNone;
  TColor FBackground = clNone;
  int FStyle = 0;
  std::function<void()> FOnChange;
};

class TSynHC11Syn;

// Whoever shows text with the highlighter: told when an attribute changes (repaint) and when
// the highlighter goes away (drop the pointer).
class TSynHighlighterListener {
 public:
  virtual void HighlighterChanged(TSynHC11Syn* highlighter) = 0;
  virtual void HighlighterDestroyed(TSynHC11Syn* highlighter) = 0;

 protected:
  ~TSynHighlighterListener() = default;
};

class TSynHC11Syn : public TComponent {
 public:
  // Indexes of GetDefaultAttribute.
  static constexpr int SYN_ATTR_COMMENT = 0;
  static constexpr int SYN_ATTR_IDENTIFIER = 1;
  static constexpr int SYN_ATTR_KEYWORD = 2;
  static constexpr int SYN_ATTR_STRING = 3;
  static constexpr int SYN_ATTR_WHITESPACE = 4;
  static constexpr int SYN_ATTR_SYMBOL = 5;

  static constexpr int MaxKeywordSlot = 74;

  explicit TSynHC11Syn(TComponent* owner = nullptr);
  ~TSynHC11Syn() override;

  static const char* GetLanguageName() { return "6811/6812 Assembler"; }
  static const char* GetBuiltInFilter() {
    return "6811/6812 Assembler Files (*.asm,*.s,*.h)|*.ASM;*.S;*.H";
  }
  static std::string GetSampleSource();
  // The word characters of the language, in code order.
  static std::string GetIdentChars();
  // All 242 keywords as written in the table (upper case, some with "." or "#").
  static const std::vector<std::string_view>& GetKeywords();
  // Keywords placed in slot 0..MaxKeywordSlot, empty for other numbers.
  static std::vector<std::string_view> GetKeywordSlot(int slot);

  const std::string& GetDefaultFilter() const { return FDefaultFilter; }
  void SetDefaultFilter(std::string value) { FDefaultFilter = std::move(value); }
  // A form description stores the filter only when it differs from the built-in text.
  bool IsFilterStored() const { return FDefaultFilter != GetBuiltInFilter(); }

  // Attributes in the base's order: sorted by name.
  int GetAttrCount() const { return static_cast<int>(FAttributes.size()); }
  TSynHighlighterAttributes* GetAttribute(int index) const;
  int GetAttributeIndex(const TSynHighlighterAttributes* attribute) const;
  TSynHighlighterAttributes* GetDefaultAttribute(int index) const;
  // The attribute a token of this kind is shown with; none for tkNull.
  TSynHighlighterAttributes* GetKindAttribute(HC11TokenKind kind) const;

  TSynHighlighterAttributes* CommentAttri() const { return FCommentAttri; }
  TSynHighlighterAttributes* DirectiveAttri() const { return FDirectiveAttri; }
  TSynHighlighterAttributes* IdentifierAttri() const { return FIdentifierAttri; }
  TSynHighlighterAttributes* KeyAttri() const { return FKeyAttri; }
  TSynHighlighterAttributes* NumberAttri() const { return FNumberAttri; }
  TSynHighlighterAttributes* SpaceAttri() const { return FSpaceAttri; }
  TSynHighlighterAttributes* StringAttri() const { return FStringAttri; }
  TSynHighlighterAttributes* SymbolAttri() const { return FSymbolAttri; }

  // Settings of every attribute as (attribute name, "Foreground" | "Background" | "Style",
  // value), for whatever store the caller keeps them in. Missing values stay unchanged.
  using TSettingWriter =
      std::function<void(const std::string& attribute, const std::string& key, int value)>;
  using TSettingReader =
      std::function<std::optional<int>(const std::string& attribute, const std::string& key)>;
  void SaveSettings(const TSettingWriter& write) const;
  void LoadSettings(const TSettingReader& read);

  void AddListener(TSynHighlighterListener* listener);
  void RemoveListener(TSynHighlighterListener* listener);

  // The scanning operations. The line is borrowed: it must outlive the scan.
  void SetLine(std::string_view line, int lineNumber);
  void Next();
  bool GetEol() const { return FTokenID == HC11TokenKind::tkNull; }
  int GetRange() const { return FRange; }
  void SetRange(int value) { FRange = static_cast<std::uint8_t>(value); }
  void ResetRange() { FRange = 0; }
  std::string GetToken() const { return std::string(GetTokenView()); }
  std::string_view GetTokenView() const { return FLine.substr(FTokenPos, FRun - FTokenPos); }
  TSynHighlighterAttributes* GetTokenAttribute() const { return GetKindAttribute(FTokenID); }
  HC11TokenKind GetTokenID() const { return FTokenID; }
  int GetTokenKind() const { return static_cast<int>(FTokenID); }
  int GetTokenPos() const { return FTokenPos; }
  int GetLineNumber() const { return FLineNumber; }

 private:
  using TScanner = void (TSynHC11Syn::*)();
  struct TCharProcTable;

  TSynHighlighterAttributes* AddAttribute(const char* name, int style,
                                          TSynHighlighterAttributes::TColor color);
  void DefHighlightChange();

  // Past the line's end the text reads as NUL, as a NUL-terminated line would.
  char At(int index) const { return index < static_cast<int>(FLine.size()) ? FLine[index] : '\0'; }
  bool IsLineEnd(int index) const;
  int HashWord();
  HC11TokenKind ClassifyWord();

  void NullProc();
  void SpaceProc();
  void LFProc();
  void CRProc();
  void CommentProc();
  void NumberProc();
  void HexProc();
  void BinaryProc();
  void StringProc();
  void SymbolProc();
  void IdentProc();
  void UnknownProc();

  std::string_view FLine;
  int FLineNumber = 0;
  std::uint8_t FRange = 0;
  int FRun = 0;
  int FStringLen = 0;
  int FWordStart = 0;
  int FTokenPos = 0;
  HC11TokenKind FTokenID = HC11TokenKind::tkNull;

  std::vector<TSynHighlighterAttributes*> FAttributes;  // owned, sorted by name
  std::vector<TSynHighlighterListener*> FListeners;
  std::string FDefaultFilter;
  TSynHighlighterAttributes* FCommentAttri;
  TSynHighlighterAttributes* FDirectiveAttri;
  TSynHighlighterAttributes* FIdentifierAttri;
  TSynHighlighterAttributes* FKeyAttri;
  TSynHighlighterAttributes* FNumberAttri;
  TSynHighlighterAttributes* FSpaceAttri;
  TSynHighlighterAttributes* FStringAttri;
  TSynHighlighterAttributes* FSymbolAttri;
};
