#include <gtest/gtest.h>
#include <malloc.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "MessageBox.h"
#include "ScratchFolder.h"
#include "SignalFile.h"

namespace {

// Catches the message boxes while alive.
struct TBoxes {
  std::vector<std::pair<std::string, std::string>> Shown;
  TMessageBoxHandler Previous;
  TBoxes()
      : Previous(SetMessageBoxHandler([this](const std::string& caption, const std::string& text) {
          Shown.emplace_back(caption, text);
        })) {}
  ~TBoxes() { SetMessageBoxHandler(std::move(Previous)); }
};

TSignalLines Parse(const std::string& text, const TSignalFormat& format, bool* ok = nullptr) {
  TSignalLines lines;
  const bool valid = ProcessInputFile(SplitSignalText(text), format, lines);
  if (ok) *ok = valid;
  return lines;
}

std::string Levels(const TSignalLine& line, int count) {
  return std::string(line.Levels.data(), count);
}

TEST(SignalFile, LinesHaveTheirColumnsAndFields) {
  TSignalLine pia;
  for (int i = 0; i < 10; ++i) pia.Levels[i] = "----0101-0"[i];
  pia.Time = 42;
  EXPECT_EQ(FormatSignalLine(ParallelSignalFormat, pia), "----0101   -   0        42");
  TSignalLine acia;
  for (int i = 0; i < 4; ++i) acia.Levels[i] = "0111"[i];
  acia.Time = 16;
  acia.Stamp = 4294967295u;
  EXPECT_EQ(FormatSignalLine(SerialSignalFormat, acia), "0   1   1   1           16 # 4294967295");
  EXPECT_EQ(std::string(ParallelSignalFormat.Header).size(), 26u);
  EXPECT_EQ(std::string(SerialSignalFormat.Header).size(), 25u);
}

TEST(SignalFile, ReadingFindsTheHeaderAndTakesEveryLineEnd) {
  // Junk before the header, a header with blanks around it, all three line ends, a short
  // line and a blank one that are skipped, a last line without its end.
  const std::string text =
      "junk\n  #Px7-Px0  Cx1 Cx2     Zeit  \r\n"
      "10-1--0-   -   1         5\r"
      "10-1--0-   -   1        \n"
      "\n"
      "\t--------   1   -         0  trailing text\r\n"
      "11111111   0   0        12x";
  bool ok = false;
  const auto lines = Parse(text, ParallelSignalFormat, &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Levels(lines[0], 10), "10-1--0--1");
  EXPECT_EQ(lines[0].Time, 5u);
  EXPECT_EQ(Levels(lines[1], 10), "--------1-");
  EXPECT_EQ(lines[1].Time, 0u);
  EXPECT_EQ(Levels(lines[2], 10), "1111111100");
  EXPECT_EQ(lines[2].Time, 12u);

  const auto serial = Parse("TxD RxC DTR RTS      Zeit\n0   1   -   1        1000 #        7\n",
                            SerialSignalFormat, &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(serial.size(), 1u);
  EXPECT_EQ(Levels(serial[0], 4), "01-1");
  EXPECT_EQ(serial[0].Time, 1000u);
}

TEST(SignalFile, MalformedFilesAreRejected) {
  const std::string header = "#Px7-Px0  Cx1 Cx2     Zeit\r\n";
  struct TCase {
    const char* Name;
    std::string Text;
  } cases[] = {
      {"empty", ""},
      {"no header", "10-1--0-   -   1         5\r\n"},
      {"header only", header},
      {"only short lines", header + "10-1--0-   -   1        \r\n"},
      {"x in column 3", header + "10x1--0-   -   1         5\r\n"},
      {"bad Cx1", header + "10-1--0-   2   1         5\r\n"},
      {"no time", header + "10-1--0-   -   1          \r\n"},
      {"time not a number", header + "10-1--0-   -   1      -  5\r\n"},
      {"binary", header + std::string("10-1\0-0-   -   1         5\r\n", 28)},
      {"the serial header", "TxD RxC DTR RTS      Zeit\r\n10-1--0-   -   1         5\r\n"},
  };
  for (const TCase& c : cases) {
    bool ok = true;
    Parse(c.Text, ParallelSignalFormat, &ok);
    EXPECT_FALSE(ok) << c.Name;
  }
  // An overlong line is just a line; NUL bytes outside the used columns do no harm.
  bool ok = false;
  const std::string nul(3, '\0');
  const auto lines =
      Parse(header + "10-1--0-" + nul + "-" + nul + "14294967296" + std::string(100000, 'z'),
            ParallelSignalFormat, &ok);
  ASSERT_TRUE(ok);
  // A time above 32 bits is taken as the largest.
  EXPECT_EQ(lines.at(0).Time, 4294967295u);
}

TEST(SignalFile, RecorderAndPlayerStates) {
  TScratchFolder scratch;
  TBoxes boxes;
  TSignalFile file(SerialSignalFormat);
  EXPECT_FALSE(file.Stop());

  const std::string path = scratch.Path("rec.sia");
  ASSERT_TRUE(file.StartRecording(path));
  EXPECT_FALSE(file.StartRecording(path));
  EXPECT_FALSE(file.StartReading(path));
  // Nothing reaches the file before the stop.
  EXPECT_EQ(::access(path.c_str(), F_OK), -1);
  TSignalLine line;
  for (int i = 0; i < 4; ++i) line.Levels[i] = '1';
  file.AddCycles(7);
  file.Record(line);
  EXPECT_EQ(file.CycleCount, 0u);
  EXPECT_TRUE(file.Stop());
  EXPECT_TRUE(file.GetLines().empty());
  EXPECT_EQ(file.GetFileName(), "");
  EXPECT_EQ(scratch.Read("rec.sia"),
            "TxD RxC DTR RTS      Zeit\r\n1   1   1   1            7 #          0\r\n");

  ASSERT_TRUE(file.StartReading(path));
  EXPECT_TRUE(file.IsReading());
  ASSERT_NE(file.NextLine(), nullptr);
  EXPECT_EQ(file.NextLine(), nullptr);
  EXPECT_TRUE(file.Stop());
  EXPECT_FALSE(file.IsReading());
  EXPECT_TRUE(boxes.Shown.empty());

  // A long recording keeps its largest count rather than wrapping.
  ASSERT_TRUE(file.StartRecording(path));
  file.AddCycles(4294967290u);
  file.AddCycles(100);
  EXPECT_EQ(file.CycleCount, 4294967295u);
  file.Stop();
}

TEST(SignalFile, FailuresShowTheirMessageAndLeaveItIdle) {
  TScratchFolder scratch;
  TBoxes boxes;
  TSignalFile file(ParallelSignalFormat);
  const std::string missing = scratch.Path("none.pia");
  EXPECT_FALSE(file.StartReading(missing));
  scratch.Write("bad.pia", "#Px7-Px0  Cx1 Cx2     Zeit\r\n10x1--0-   -   1         5\r\n");
  EXPECT_FALSE(file.StartReading(scratch.Path("bad.pia")));
  // The name goes into the text as it is, never as a format.
  const std::string folder = scratch.Path("%s%n");
  ::mkdir(folder.c_str(), 0755);
  EXPECT_FALSE(file.StartRecording(folder));
  EXPECT_FALSE(file.IsReading() || file.IsRecording());
  ASSERT_EQ(boxes.Shown.size(), 3u);
  EXPECT_EQ(boxes.Shown[0].first, "Fehler beim Laden!");
  EXPECT_EQ(boxes.Shown[0].second, "Beim Laden der Signaldatei '" + missing +
                                       "' ist ein Fehler aufgetreten! Der Inhalt der Datei konnte "
                                       "nicht gelesen werden. Die Datei ist nicht vorhanden.");
  EXPECT_EQ(boxes.Shown[1].first, "Fehler beim Parsen des Dateiinhalts!");
  EXPECT_EQ(boxes.Shown[1].second, "Der Inhalt der Signaldatei '" + scratch.Path("bad.pia") +
                                       "' ist entweder beschädigt oder liegt nicht im erwarteten "
                                       "Format vor.");
  EXPECT_EQ(boxes.Shown[2].first, "Fehler beim Speichern!");
  EXPECT_EQ(boxes.Shown[2].second, "Beim Speichern der Datei '" + folder +
                                       "' ist ein Fehler aufgetreten! Der Speichervorgang wurde "
                                       "nicht ordnungsgemäß abgeschlossen. An Stelle der Datei "
                                       "steht ein Ordner.");
}

// A recording that cannot be saved, at its start or at its stop, says why; the old file stays.
TEST(SignalFile, ARecordingThatCannotBeSavedSaysWhy) {
  const struct {
    const char* name;
    const char* path;
    void (*change)(const std::string& path);  // while recording
    const char* reason;
  } cases[] = {
      {"under a file", "plain/rec.pia", nullptr, "Ein Teil des Pfades ist kein Ordner"},
      {"a folder in its place", "rec.pia",
       [](const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       },
       "An Stelle der Datei steht ein Ordner"},
      {"a FIFO in its place", "rec.pia",
       [](const std::string& path) {
         std::filesystem::remove(path);
         ::mkfifo(path.c_str(), 0644);
       },
       "Es ist keine gewöhnliche Datei"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TScratchFolder scratch;
    TBoxes boxes;
    scratch.Write("plain", "old");
    scratch.Write("rec.pia", "old");
    const std::string path = scratch.Path(c.path);
    TSignalFile file(ParallelSignalFormat);
    if (c.change) {
      ASSERT_TRUE(file.StartRecording(path));
      c.change(path);
      EXPECT_FALSE(file.Stop());
    } else {
      EXPECT_FALSE(file.StartRecording(path));
    }
    EXPECT_FALSE(file.IsRecording());
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].first, "Fehler beim Speichern!");
    EXPECT_EQ(boxes.Shown[0].second, "Beim Speichern der Datei '" + path +
                                         "' ist ein Fehler aufgetreten! Der Speichervorgang "
                                         "wurde nicht ordnungsgemäß abgeschlossen. " +
                                         c.reason + ".");
    EXPECT_EQ(scratch.Read("plain"), "old");
  }
}

// The text a recording has always had: the levels at their columns, "%10lu" times, CR LF after
// every line, the header first.
std::string ExpectedFile(const TSignalFormat& format, const std::vector<TSignalLine>& lines) {
  std::string text = std::string(format.Header) + "\r\n";
  char field[32];
  for (const TSignalLine& line : lines) {
    std::string row(16, ' ');
    for (int k = 0; k < format.LevelCount; ++k) row[format.LevelColumns[k] - 1u] = line.Levels[k];
    std::snprintf(field, sizeof field, "%10lu", static_cast<unsigned long>(line.Time));
    row += field;
    if (format.HasStamp) {
      std::snprintf(field, sizeof field, " # %10lu", static_cast<unsigned long>(line.Stamp));
      row += field;
    }
    text += row + "\r\n";
  }
  return text;
}

// Lines with every width of time and stamp, the largest included.
std::vector<TSignalLine> SomeLines(std::size_t count) {
  static const std::uint32_t widths[] = {0, 9, 10, 99999, 1000000000, 4294967295u};
  std::mt19937 random(7);
  std::vector<TSignalLine> lines(count);
  for (std::size_t i = 0; i < count; ++i) {
    for (char& level : lines[i].Levels) level = "01-"[random() % 3];
    lines[i].Time = i % 2 ? widths[i / 2 % 6] : std::uint32_t(random());
    lines[i].Stamp = i % 3 ? widths[i % 6] : std::uint32_t(random());
  }
  return lines;
}

void Record(TSignalFile& file, const std::vector<TSignalLine>& lines) {
  for (const TSignalLine& line : lines) {
    file.CycleCount = line.Time;
    file.Record(line);
  }
}

std::vector<std::string> FolderNames(const TScratchFolder& scratch) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.Dir))
    names.push_back(entry.path().filename().string());
  return names;
}

// Written block by block as it is made, a recording still gives the text it always gave, and
// the named file keeps its old contents until the stop.
TEST(SignalFile, ARecordingLongerThanABlockGivesTheSameTextAsEver) {
  TScratchFolder scratch;
  TBoxes boxes;
  const std::vector<TSignalLine> lines = SomeLines(30000);
  for (const TSignalFormat* format : {&ParallelSignalFormat, &SerialSignalFormat}) {
    SCOPED_TRACE(format->Header);
    scratch.Write("rec", "old");
    TSignalFile file(*format);
    ASSERT_TRUE(file.StartRecording(scratch.Path("rec")));
    Record(file, lines);
    EXPECT_EQ(scratch.Read("rec"), "old");
    EXPECT_EQ(file.GetRecordedCount(), lines.size());
    ASSERT_TRUE(file.Stop());
    EXPECT_EQ(scratch.Read("rec"), ExpectedFile(*format, lines));
    EXPECT_EQ(FolderNames(scratch), std::vector<std::string>{"rec"});
  }
  EXPECT_TRUE(boxes.Shown.empty());
}

// A recording as long as a tight loop storing DRB makes in seconds: what it holds in memory
// stays small, and the stop does not have the whole file still to write.
TEST(SignalFile, TenMillionLinesNeedLittleMemoryAndAQuickStop) {
#ifdef SANITIZED_BUILD
  constexpr std::size_t Count = 1000000;
#else
  constexpr std::size_t Count = 10000000;
#endif
  TScratchFolder scratch;
  TBoxes boxes;
  TSignalFile file(ParallelSignalFormat);
  TSignalLine line;
  for (int i = 0; i < 10; ++i) line.Levels[i] = "0101010--1"[i];
  [[maybe_unused]] const std::size_t heapBefore = mallinfo2().uordblks;
  [[maybe_unused]] std::size_t heapMost = 0;
  ASSERT_TRUE(file.StartRecording(scratch.Path("long.pia")));
  for (std::size_t i = 0; i < Count; ++i) {
    file.AddCycles(10);
    file.Record(line);
    if (i % 100000 == 0) heapMost = std::max(heapMost, mallinfo2().uordblks);
  }
  heapMost = std::max(heapMost, mallinfo2().uordblks);
  const auto stop = std::chrono::steady_clock::now();
  EXPECT_TRUE(file.Stop());
  const double stopSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - stop).count();
#ifndef SANITIZED_BUILD
  // The block being filled: a quarter of a megabyte; kept in memory the lines took 200 MB.
  EXPECT_LT(heapMost - heapBefore, std::size_t(4) << 20);
#endif
  // Well under a second where nothing else runs; writing it all at the stop took several.
  EXPECT_LT(stopSeconds, 3.0);
  EXPECT_EQ(std::filesystem::file_size(scratch.Path("long.pia")), 28 + Count * 28);
  EXPECT_TRUE(boxes.Shown.empty());
}

// A disk that fills while recording: the stop says so, the old file stays, and what was
// written so far is not left taking the space.
TEST(SignalFile, AWriteFailingWhileRecordingIsToldAtTheStop) {
  TScratchFolder scratch;
  TBoxes boxes;
  scratch.Write("full.sia", "old");
  TSignalFile file(SerialSignalFormat);
  ASSERT_TRUE(file.StartRecording(scratch.Path("full.sia")));
  {
    TFileSizeLimit full(100000);
    Record(file, SomeLines(20000));
    EXPECT_EQ(FolderNames(scratch), std::vector<std::string>{"full.sia"});
  }
  Record(file, SomeLines(10));
  EXPECT_FALSE(file.Stop());
  EXPECT_FALSE(file.IsRecording());
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].first, "Fehler beim Speichern!");
  EXPECT_EQ(boxes.Shown[0].second, "Beim Speichern der Datei '" + scratch.Path("full.sia") +
                                       "' ist ein Fehler aufgetreten! Der Speichervorgang wurde "
                                       "nicht ordnungsgemäß abgeschlossen. Die Datei wird zu "
                                       "groß.");
  EXPECT_EQ(scratch.Read("full.sia"), "old");
  EXPECT_EQ(FolderNames(scratch), std::vector<std::string>{"full.sia"});

  // The next recording starts afresh.
  ASSERT_TRUE(file.StartRecording(scratch.Path("full.sia")));
  EXPECT_TRUE(file.Stop());
  EXPECT_EQ(scratch.Read("full.sia"), ExpectedFile(SerialSignalFormat, {}));
}

// A read-only file stays as it is, whoever runs the program; a file that is replaced keeps its
// mode.
TEST(SignalFile, ARecordingKeepsTheRulesOfTheFileItReplaces) {
  TScratchFolder scratch;
  TBoxes boxes;
  TSignalFile file(ParallelSignalFormat);
  auto mode = [&](const std::string& name) {
    struct stat info {};
    ::stat(scratch.Path(name).c_str(), &info);
    return info.st_mode & 07777;
  };
  const std::string header = "#Px7-Px0  Cx1 Cx2     Zeit\r\n";

  scratch.Write("locked.pia", "old");
  ::chmod(scratch.Path("locked.pia").c_str(), 0444);
  EXPECT_FALSE(file.StartRecording(scratch.Path("locked.pia")));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].first, "Fehler beim Speichern!");

  // Made read-only while recording: the stop refuses too.
  scratch.Write("later.pia", "old");
  ASSERT_TRUE(file.StartRecording(scratch.Path("later.pia")));
  ::chmod(scratch.Path("later.pia").c_str(), 0440);
  EXPECT_FALSE(file.Stop());
  EXPECT_EQ(boxes.Shown.size(), 2u);

  scratch.Write("own.pia", "old");
  ::chmod(scratch.Path("own.pia").c_str(), 0640);
  ASSERT_TRUE(file.StartRecording(scratch.Path("own.pia")));
  EXPECT_TRUE(file.Stop());

  EXPECT_EQ(scratch.Read("locked.pia"), "old");
  EXPECT_EQ(mode("locked.pia"), 0444u);
  EXPECT_EQ(scratch.Read("later.pia"), "old");
  EXPECT_EQ(mode("later.pia"), 0440u);
  EXPECT_EQ(scratch.Read("own.pia"), header);
  EXPECT_EQ(mode("own.pia"), 0640u);
}

// The case as it happens: an ordinary user records onto root's read-only file in a folder
// everybody may write.
TEST(SignalFile, AnOrdinaryUserCannotReplaceAReadOnlyFileOfAnother) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root to become another user";
  TScratchFolder scratch;
  ::chmod(scratch.Dir.c_str(), 0777);
  scratch.Write("root.pia", "old");
  const std::string path = scratch.Path("root.pia");
  ::chmod(path.c_str(), 0444);
  const pid_t child = ::fork();
  if (child == 0) {
    int code = 3;
    if (::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0) {
      TBoxes boxes;
      TSignalFile file(ParallelSignalFormat);
      const bool started = file.StartRecording(path);
      if (started) file.Stop();
      code = started ? 1 : boxes.Shown.size() == 1 ? 0 : 2;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "0: refused with the message, 1: replaced, 2: no message, 3: no other user";
  struct stat info {};
  ::stat(path.c_str(), &info);
  EXPECT_EQ(scratch.Read("root.pia"), "old");
  EXPECT_EQ(info.st_uid, 0u);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
}

}  // namespace
