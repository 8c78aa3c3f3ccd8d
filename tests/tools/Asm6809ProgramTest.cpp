// The asm6809 program as the build runs it: its outputs, and that errors fail it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FileSizeLimit.h"
#include "SourceFileSize.h"

namespace {

namespace fs = std::filesystem;

struct Asm6809Program : ::testing::Test {
  fs::path folder;

  void SetUp() override {
    char pattern[] = "/tmp/asm6809-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
    return folder / name;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(folder / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Exit status of the program; its error output lands in "stderr.txt". A limit of the
  // address space is in KiB.
  int Run(const std::string& arguments, int addressSpaceLimit = 0) {
    std::string command = "cd '" + folder.string() + "' && ";
    if (addressSpaceLimit) command += "ulimit -v " + std::to_string(addressSpaceLimit) + " && ";
    command += "'" ASM6809_PROGRAM "' " + arguments + " 2>stderr.txt";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(Asm6809Program, WritesTheRangeWithTheFillByteAndACppDefinition) {
  Write("ok.asm", " ORG $1002\n FCB $12,$34\n");
  ASSERT_EQ(Run("--range 1000-1005 --fill 3F -o ok.bin --cpp ok.cpp --name Image --include Image.h "
                "--list ok.lst ok.asm"),
            0)
      << Read("stderr.txt");
  EXPECT_EQ(Read("ok.bin"), std::string("\x3F\x3F\x12\x34\x3F\x3F", 6));
  std::string cpp = Read("ok.cpp");
  EXPECT_NE(cpp.find("const std::array<std::uint8_t, 6> Image = {"), std::string::npos) << cpp;
  EXPECT_NE(cpp.find("0x3F, 0x3F, 0x12, 0x34, 0x3F, 0x3F,"), std::string::npos) << cpp;
  EXPECT_EQ(Read("ok.lst"),
            "1002                   ORG $1002\n1002  12 34            FCB $12,$34\n");
}

TEST_F(Asm6809Program, ErrorsFailTheRunAndWriteNothing) {
  Write("bad.asm", " ORG $1000\n LDA #1\n BRA *+500\n");
  EXPECT_EQ(Run("-o bad.bin bad.asm"), 1);
  EXPECT_NE(Read("stderr.txt").find("bad.asm:3: branch out of range"), std::string::npos)
      << Read("stderr.txt");
  EXPECT_FALSE(fs::exists(folder / "bad.bin"));

  Write("outside.asm", " ORG $0FFF\n FCB 1,2\n");
  EXPECT_EQ(Run("--range 1000-10FF -o outside.bin outside.asm"), 1);
  EXPECT_NE(Read("stderr.txt").find("code at $0FFF lies outside the image range"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(folder / "outside.bin"));

  EXPECT_EQ(Run("--range 2000-1000 ok.asm"), 2);  // usage

  // No fixed buffer cuts a long path short.
  const std::string deep = std::string(150, 'd') + "/" + std::string(100, 'e');
  fs::create_directories(folder / deep);
  Write(deep + "/outside.asm", " ORG $0FFF\n FCB 1,2\n");
  EXPECT_EQ(Run("--range 1000-10FF -o outside.bin " + deep + "/outside.asm"), 1);
  EXPECT_NE(
      Read("stderr.txt").find(deep + "/outside.asm: code at $0FFF lies outside the image range\n"),
      std::string::npos)
      << Read("stderr.txt");
}

TEST_F(Asm6809Program, WhatIsNoSourceEndsAtOnceWithTheReasonAndNoOutput) {
  ASSERT_EQ(mkfifo((folder / "fifo.asm").c_str(), 0600), 0);  // that no program ever writes
  fs::create_directory(folder / "folder.asm");
  std::ofstream(folder / "giant.asm").close();
  fs::resize_file(folder / "giant.asm", MaxSourceFileSize + 1);  // sparse: no disk needed
  const struct {
    const char* path;
    const char* reason;
  } cases[] = {
      {"missing.asm", "No such file or directory"}, {"/dev/zero", "Not a regular file"},
      {"fifo.asm", "Not a regular file"},           {"folder.asm", "Not a regular file"},
      {"giant.asm", "Larger than 64 MB"},
  };
  // Bounded, so that a reader without a limit fails here instead of filling the machine.
  int addressSpaceLimit = 150'000;
#ifdef SANITIZED_BUILD
  addressSpaceLimit = 0;
#endif
  for (const auto& c : cases) {
    EXPECT_EQ(Run(std::string("-o out.bin ") + c.path, addressSpaceLimit), 1) << c.path;
    EXPECT_EQ(Read("stderr.txt"), std::string(c.path) + ": " + c.reason + "\n");
    EXPECT_FALSE(fs::exists(folder / "out.bin")) << c.path;
  }
}

// Numbers in the options are hexadecimal up to the largest byte and address.
TEST_F(Asm6809Program, OptionNumbersAreTakenUpToTheirLargestValue) {
  Write("f.asm", " ORG $FFFE\n FCB 1\n");
  const struct {
    const char* options;
    int exit;
    const char* image;
  } cases[] = {
      {"--range FFFD-FFFF --fill FF", 0, "\xFF\x01\xFF"},
      {"--range FFFD-FFFF --fill 0x80", 0, "\x80\x01\x80"},
      {"--range FFFD-FFFF --fill 100", 2, nullptr},
      {"--range FFFD-10000", 2, nullptr},
  };
  for (const auto& c : cases) {
    fs::remove(folder / "f.bin");
    EXPECT_EQ(Run(std::string(c.options) + " -o f.bin f.asm"), c.exit) << c.options;
    if (c.image) {
      EXPECT_EQ(Read("f.bin"), c.image) << c.options;
    }
  }
}

TEST_F(Asm6809Program, ADoubleDashEndsTheOptions) {
  Write("-dash.asm", " ORG $1000\n FCB 1\n");
  EXPECT_EQ(Run("-o dash.bin -- -dash.asm"), 0) << Read("stderr.txt");
  EXPECT_EQ(Read("dash.bin"), "\x01");
  EXPECT_EQ(Run("-- -dash.asm -o other.bin"), 2);  // "-o" is a second source now
  EXPECT_EQ(Run("-o dash.bin --"), 2);
}

TEST_F(Asm6809Program, ASourceWithoutCodeIsAnErrorOfItsLastLine) {
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"", "empty.asm:1: nothing assembled\n"},
      {"* only\n; comments\n", "empty.asm:2: nothing assembled\n"},
      {" NOP\n END\n NOP\n", nullptr},
      {"* before\n END\n NOP\n", "empty.asm:2: nothing assembled\n"},
  };
  for (const auto& c : cases) {
    Write("empty.asm", c.source);
    EXPECT_EQ(Run("-o empty.bin empty.asm"), c.error ? 1 : 0) << c.source;
    if (c.error) {
      EXPECT_EQ(Read("stderr.txt"), c.error) << c.source;
    }
  }
}

TEST_F(Asm6809Program, AHugeLineNeedsLittleMoreMemoryThanItsText) {
#ifdef SANITIZED_BUILD
  GTEST_SKIP() << "a sanitized program cannot run in a bounded address space";
#endif
  std::string source = " ORG 0\n FCB 1";
  for (int i = 0; i < 5'000'000; ++i) source += ",1";
  Write("huge.asm", source + "\n");
  // 10 MB of text in 150 MB of address space, the program's own libraries included.
  EXPECT_EQ(Run("-o huge.bin huge.asm", 150'000), 1);
  EXPECT_NE(Read("stderr.txt").find("huge.asm:2: code runs beyond $FFFF"), std::string::npos)
      << Read("stderr.txt").substr(0, 200);
}

TEST_F(Asm6809Program, AMillionSymbolsFitInBoundedMemoryAndTooLittleIsAnError) {
#ifdef SANITIZED_BUILD
  GTEST_SKIP() << "a sanitized program cannot run in a bounded address space";
#endif
  std::string source;
  for (int i = 0; i < 1'000'000; ++i)
    source += "L" + std::to_string(i) + " EQU " + std::to_string(i % 65536) + "\n";
  Write("symbols.asm", source + " ORG L4660\n FCB L999999&255\n");
  // 17.7 MB of text, the program's own libraries included.
  EXPECT_EQ(Run("-o symbols.bin symbols.asm", 150'000), 0) << Read("stderr.txt");
  EXPECT_EQ(Read("symbols.bin"), "\x3F");
  EXPECT_EQ(Run("-o little.bin symbols.asm", 60'000), 1);
  EXPECT_EQ(Read("stderr.txt"), "symbols.asm: out of memory\n");
  EXPECT_FALSE(fs::exists(folder / "little.bin"));
}

TEST_F(Asm6809Program, AMillionBadLinesEndInABoundedListOfErrors) {
#ifdef SANITIZED_BUILD
  GTEST_SKIP() << "a sanitized program cannot run in a bounded address space";
#endif
  std::string source;
  for (int i = 0; i < 1'000'000; ++i) source += " BADOP $1234\n";
  Write("many.asm", source);
  EXPECT_EQ(Run("-o many.bin many.asm", 150'000), 1);
  const std::string errors = Read("stderr.txt");
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 101) << errors.substr(0, 200);
  EXPECT_TRUE(errors.ends_with("many.asm:101: more than 100 errors, assembly stopped\n"))
      << errors.substr(errors.size() - std::min<std::size_t>(errors.size(), 200));
}

TEST_F(Asm6809Program, OutputThatCannotBeWrittenFailsTheRunAndKeepsTheOldFile) {
  Write("ok.asm", " ORG $1000\n FCB 1\n");
  // A device that is always full: the bytes only fail when the stream flushes.
  EXPECT_EQ(Run("--range 1000-1FFF -o /dev/full ok.asm"), 1);
  EXPECT_NE(Read("stderr.txt").find("cannot write the output"), std::string::npos)
      << Read("stderr.txt");

  Write("ok.bin", "old");
  {
    TFileSizeLimit full(64);
    EXPECT_EQ(Run("--range 1000-1FFF -o ok.bin ok.asm"), 1);
  }
  EXPECT_EQ(Read("ok.bin"), "old");
  EXPECT_FALSE(fs::exists(folder / "ok.bin.tmp"));
}

}  // namespace
