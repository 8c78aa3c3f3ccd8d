#pragma once
#include <QString>
#include <array>
#include <cstddef>
#include <utility>

#include "AfComPort.h"

namespace Norbex {

// One word list of the port's settings: the word each value is written as in [COM PORT],
// and the value a word reads as. `Folded` lists compare the text upper-cased. The port
// dialog shows the same words.
template <class T, std::size_t N>
struct TComPortWords {
  std::array<std::pair<const char*, T>, N> Items;
  bool Folded;

  QString Text(T value) const {
    for (const auto& [word, item] : Items)
      if (item == value) return QString::fromLatin1(word);
    return {};
  }
  // Sets `value` from the word `text` spells; another text leaves it as it was.
  bool Find(const QString& text, T& value) const {
    const QString key = Folded ? text.toUpper() : text;
    for (const auto& [word, item] : Items)
      if (key == (Folded ? QString::fromLatin1(word).toUpper() : QString::fromLatin1(word))) {
        value = item;
        return true;
      }
    return false;
  }
};

inline constexpr TComPortWords<int, 9> kBaudRateWords{{{{"300", 300},
                                                        {"1200", 1200},
                                                        {"2400", 2400},
                                                        {"4800", 4800},
                                                        {"9600", 9600},
                                                        {"19200", 19200},
                                                        {"38400", 38400},
                                                        {"57600", 57600},
                                                        {"115200", 115200}}},
                                                      false};
inline constexpr TComPortWords<TComPortSettings::TStopBits, 3> kStopBitWords{
    {{{"1", TComPortSettings::TStopBits::One},
      {"1.5", TComPortSettings::TStopBits::OneAndHalf},
      {"2", TComPortSettings::TStopBits::Two}}},
    false};
inline constexpr TComPortWords<TComPortSettings::TParity, 5> kParityWords{
    {{{"None", TComPortSettings::TParity::None},
      {"Odd", TComPortSettings::TParity::Odd},
      {"Even", TComPortSettings::TParity::Even},
      {"Mark", TComPortSettings::TParity::Mark},
      {"Space", TComPortSettings::TParity::Space}}},
    true};
inline constexpr TComPortWords<TComPortSettings::TFlowControl, 4> kFlowControlWords{
    {{{"None", TComPortSettings::TFlowControl::None},
      {"XOnXOff", TComPortSettings::TFlowControl::XOnXOff},
      {"RtsCts", TComPortSettings::TFlowControl::RtsCts},
      {"DtrDsr", TComPortSettings::TFlowControl::DtrDsr}}},
    true};

}  // namespace Norbex
