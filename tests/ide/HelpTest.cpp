#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <set>

#include "ControlByName.h"
#include "DesktopDocuments.h"
#include "IdeFixture.h"
#include "LabelEffect.h"
#include "SynHighlighterHC11.h"
#include "frmAbout.h"
#include "frmHelp6812.h"

using namespace Norbex;

namespace {
class HelpTest : public TIdeTest {
 protected:
  void SetUp() override {
    TIdeTest::SetUp();
    DesktopDocuments::SetOpener([this](const QString& path) {
      Opened << path;
      return true;
    });
    HelpFile = Path("Norbex.html");
    WriteFile(HelpFile, "<html></html>");
  }
  void TearDown() override {
    DesktopDocuments::SetOpener({});
    TIdeTest::TearDown();
  }
  TMainForm& StartWithHelp() {
    TMainForm& form = Start();
    form.SetHelpFile(HelpFile);
    return form;
  }
  QString HelpFile;
  QStringList Opened;
};

TEST_F(HelpTest, HelpCommandsOpenTheirDocumentsThroughTheDesktop) {
  WriteFile(Path("as11.txt"), "help");
  WriteSettledIni("hc11HelpPath=" + Path("as11.txt").toUtf8() + "\n");
  TMainForm& form = StartWithHelp();
  Part<QAction>(form, "actHelpMain")->trigger();
  Part<QAction>(form, "actHelpAssem")->trigger();
  EXPECT_EQ(Opened, (QStringList{HelpFile, Path("as11.txt")}));
  EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(HelpTest, F1InTheEditorOpensTheIdesHelp) {
  WriteSettledIni();
  TMainForm& form = StartWithHelp();
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  auto* control = form.findChild<TEditorControl*>();
  ASSERT_NE(control, nullptr);
  control->setFocus();
  QTest::keyClick(control, Qt::Key_F1);
  EXPECT_EQ(Opened, QStringList{HelpFile});
}

TEST_F(HelpTest, AMissingDocumentIsReportedNotOpened) {
  WriteSettledIni("hc11HelpPath=" + Path("none.txt").toUtf8() + "\n");
  TMainForm& form = StartWithHelp();
  form.SetHelpFile(Path("gone.html"));
  Part<QAction>(form, "actHelpMain")->trigger();
  Part<QAction>(form, "actHelpAssem")->trigger();
  EXPECT_TRUE(Opened.isEmpty());
  EXPECT_EQ(Dialogs.Texts(),
            (QStringList{
                "Can not find the Help file\r\n" + Path("gone.html"),
                "Can not find the Help file - Please check View..Options\r\n" + Path("none.txt")}));
}

TEST_F(HelpTest, TheInstructionWindowShowsAndKeepsItsStayOnTopChoice) {
  WriteSettledIni();
  TMainForm& form = StartWithHelp();
  THelp6812 window;
  form.SetHelp6812(&window);
  EXPECT_EQ(window.windowTitle(), "6811/6812 Instructions");
  EXPECT_TRUE(Control<QCheckBox>(window, "cbStayOnTop")->isChecked());
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  Part<QAction>(form, "actHelp6812")->trigger();
  EXPECT_TRUE(window.isVisible());
  Control<QCheckBox>(window, "cbStayOnTop")->click();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  Control<QPushButton>(window, "BtnHide")->click();
  EXPECT_FALSE(window.isVisible());
  Part<QAction>(form, "actHelp6812")->trigger();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(Control<QPlainTextEdit>(window, "Memo1")->toPlainText().split('\n'),
            THelp6812::InstructionLines());
  EXPECT_TRUE(Control<QPlainTextEdit>(window, "Memo1")->isReadOnly());
}

TEST(InstructionListTest, LongDescriptionsWrapInsteadOfScrollingSideways) {
  THelp6812 window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(Control<QPlainTextEdit>(window, "Memo1")->horizontalScrollBarPolicy(),
            Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(Control<QPlainTextEdit>(window, "Memo1")->horizontalScrollBar()->maximum(), 0);
  EXPECT_TRUE(Control<QPlainTextEdit>(window, "Memo1")->verticalScrollBar()->isVisible());
}

TEST(InstructionListTest, OneLinePerMnemonicWithTheNewOnesMarked) {
  const QStringList lines = THelp6812::InstructionLines();
  ASSERT_EQ(lines.size(), 210);
  EXPECT_EQ(lines[0], "6811/6812 Instruction Set");
  EXPECT_EQ(lines[1], "Asterisk marks the new instructions not in the 6811");
  EXPECT_EQ(lines[2], "");
  for (const char* line :
       {"ABA\tadd accumulator B to accumulator A", "ABX\tadd accumulator B to index reg. X",
        "ANDCC\tlogical and CCR with mask *", "BGND\tenter background debug mode *",
        "CALL\tcall subroutine in extended memory *", "CLV\tclear two's complement overflow bit",
        "EMACS\textended multiply and accumulate (signed) *", "FDIV\tfractional divide",
        "LBCC\tlong branch if carry clear *", "MEM\tdetermine grade of membership *",
        "TRAP\tunimplemented opcode trap", "XGDY\texchange double acc. and index reg. Y"})
    EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
  EXPECT_EQ(lines[3], "ABA\tadd accumulator B to accumulator A");
  EXPECT_EQ(lines.last(), "XGDY\texchange double acc. and index reg. Y");

  // The highlighter's mnemonics, in its order, and exactly these 62 marked.
  const std::set<QString> marked = {
      "ANDCC", "BGND",  "CALL", "CPS",   "DBEQ", "DBNE", "EDIV", "EDIVS", "EMACS", "EMAXD", "EMAXM",
      "EMIND", "EMINM", "EMUL", "EMULS", "ETBL", "EXG",  "IBEQ", "IBNE",  "IDIVS", "LBCC",  "LBCS",
      "LBEQ",  "LBGE",  "LBGT", "LBHI",  "LBHS", "LBLE", "LBLO", "LBLS",  "LBLT",  "LBMI",  "LBNE",
      "LBPL",  "LBRA",  "LBRN", "LBVC",  "LBVS", "LEAS", "LEAX", "LEAY",  "MAXA",  "MAXM",  "MEM",
      "MINA",  "MINM",  "MOVB", "MOVW",  "ORCC", "PSHC", "PSHD", "PULC",  "PULD",  "REV",   "REVW",
      "RTC",   "SEX",   "TBEQ", "TBL",   "TBNE", "TFR",  "WAV"};
  ASSERT_EQ(marked.size(), 62u);
  const auto& keywords = TSynHC11Syn::GetKeywords();
  for (int i = 0; i < 207; ++i) {
    const QStringList parts = lines[i + 3].split('\t');
    ASSERT_EQ(parts.size(), 2) << lines[i + 3].toStdString();
    EXPECT_EQ(parts[0].toStdString(), std::string(keywords[i]));
    EXPECT_EQ(parts[1].endsWith(" *"), marked.count(parts[0]) == 1) << parts[0].toStdString();
  }
}

TEST_F(HelpTest, TheAboutBoxIsShownModallyAndFreedAfter) {
  WriteSettledIni();
  TMainForm& form = StartWithHelp();
  TModalScript modal;
  modal.Steps.push_back([](QDialog& dialog) {
    auto& about = dynamic_cast<TAboutBox&>(dialog);
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.size(), QSize(430, 433));
    EXPECT_TRUE(Control<QPushButton>(about, "OKButton")->isDefault());
    EXPECT_EQ(Control<QPushButton>(about, "OKButton")->text(), "OK");
    EXPECT_FALSE(Control<QLabel>(about, "ProgramIcon")->pixmap().isNull());
    EXPECT_TRUE(Control<QPlainTextEdit>(about, "Memo1")->isReadOnly());
    auto* title = Control<QFrame>(about, "Panel1")->findChild<TLabelEffect*>();
    EXPECT_NE(title, nullptr);
    if (title) {
      EXPECT_EQ(title->text(), "Norbex");
      EXPECT_EQ(title->pos(), QPoint(160, 20));
      EXPECT_EQ(title->font().pointSize(), 20);
      EXPECT_TRUE(title->font().bold());
      EXPECT_EQ(title->GetFontColour(), QColor(0x80, 0x80, 0x80));
    }
    Control<QPushButton>(about, "OKButton")->click();
    return about.result();
  });
  Part<QAction>(form, "actHelpAbout")->trigger();
  EXPECT_EQ(modal.Shown, 1);
  EXPECT_TRUE(form.findChildren<TAboutBox*>().isEmpty());
}

TEST(LabelEffectTest, RaisedTextShowsItsHighlightAndShadow) {
  TLabelEffect label;
  QFont font = label.font();
  font.setPixelSize(30);
  font.setBold(true);
  label.setFont(font);
  label.setText("W");
  label.SetFontColour(Qt::red);
  label.SetShadowColour(Qt::blue);
  label.SetHighlightColour(Qt::green);
  label.setAutoFillBackground(true);
  label.adjustSize();
  // The shadow lies beyond the text, so the label is that much larger.
  EXPECT_EQ(label.size(), label.fontMetrics().size(Qt::TextSingleLine, "W") + QSize(3, 3));
  const QImage image = label.grab().toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
  for (QColor c : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)})
    EXPECT_TRUE(colours.count(c.rgb() & 0xFFFFFF)) << c.name().toStdString();
}
}  // namespace
