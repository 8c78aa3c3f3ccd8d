#include "frmHelp6812.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "uPartNames.h"

namespace Norbex {

namespace {
// Mnemonic and description; an asterisk marks what the 68HC12 has and the 68HC11 lacks.
const char* const kInstructions[][2] = {
    {"ABA", "add accumulator B to accumulator A"},
    {"ABX", "add accumulator B to index reg. X"},
    {"ABY", "add accumulator B to index reg. Y"},
    {"ADCA", "add with carry to accumulator A"},
    {"ADCB", "add with carry to accumulator B"},
    {"ADDA", "add without carry to accumulator A"},
    {"ADDB", "add without carry to accumulator B"},
    {"ADDD", "add to double accumulator"},
    {"ANDA", "logical and accumulator A with memory"},
    {"ANDB", "logical and accumulator B with memory"},
    {"ANDCC", "logical and CCR with mask *"},
    {"ASL", "arithmetic shift left memory"},
    {"ASLA", "arithmetic shift left accumulator A"},
    {"ASLB", "arithmetic shift left accumulator B"},
    {"ASLD", "arithmetic shift left double accumulator"},
    {"ASR", "arithmetic shift right memory"},
    {"ASRA", "arithmetic shift right accumulator A"},
    {"ASRB", "arithmetic shift right accumulator B"},
    {"BCC", "branch if carry clear"},
    {"BCLR", "clear bits in memory"},
    {"BCS", "branch if carry set"},
    {"BEQ", "branch if equal"},
    {"BGE", "branch if greater than or equal"},
    {"BGND", "enter background debug mode *"},
    {"BGT", "branch if greater than"},
    {"BHI", "branch if higher"},
    {"BHS", "branch if higher or same"},
    {"BITA", "bit test accumulator A"},
    {"BITB", "bit test accumulator B"},
    {"BLE", "branch if less than or equal"},
    {"BLO", "branch if lower"},
    {"BLS", "branch if lower or same"},
    {"BLT", "branch if less than"},
    {"BMI", "branch if minus"},
    {"BNE", "branch if not equal"},
    {"BPL", "branch if plus"},
    {"BRA", "branch always"},
    {"BRCLR", "branch if selected bits clear"},
    {"BRN", "branch never"},
    {"BRSET", "branch if selected bits set"},
    {"BSET", "set bits in memory"},
    {"BSR", "branch to subroutine"},
    {"BVC", "branch if overflow clear"},
    {"BVS", "branch if overflow set"},
    {"CALL", "call subroutine in extended memory *"},
    {"CBA", "compare accumulator A with accumulator B"},
    {"CLC", "clear carry bit"},
    {"CLI", "clear interrupt mask bit"},
    {"CLR", "clear memory"},
    {"CLRA", "clear accumulator A"},
    {"CLRB", "clear accumulator B"},
    {"CLV", "clear two's complement overflow bit"},
    {"CMPA", "compare accumulator A with memory"},
    {"CMPB", "compare accumulator B with memory"},
    {"COM", "one's complement memory"},
    {"COMA", "one's complement accumulator A"},
    {"COMB", "one's complement accumulator B"},
    {"CPD", "compare double accumulator with memory"},
    {"CPS", "compare stack pointer with memory *"},
    {"CPX", "compare index reg. X with memory"},
    {"CPY", "compare index reg. Y with memory"},
    {"DAA", "decimal adjust accumulator A"},
    {"DBEQ", "decrement and branch if equal to zero *"},
    {"DBNE", "decrement and branch if not equal to zero *"},
    {"DEC", "decrement memory"},
    {"DECA", "decrement accumulator A"},
    {"DECB", "decrement accumulator B"},
    {"DES", "decrement stack pointer"},
    {"DEX", "decrement index reg. X"},
    {"DEY", "decrement index reg. Y"},
    {"EDIV", "extended divide 32 by 16 (unsigned) *"},
    {"EDIVS", "extended divide 32 by 16 (signed) *"},
    {"EMACS", "extended multiply and accumulate (signed) *"},
    {"EMAXD", "place larger of two unsigned 16-bit values in double accumulator *"},
    {"EMAXM", "place larger of two unsigned 16-bit values in memory *"},
    {"EMIND", "place smaller of two unsigned 16-bit values in double accumulator *"},
    {"EMINM", "place smaller of two unsigned 16-bit values in memory *"},
    {"EMUL", "extended multiply 16 by 16 (unsigned) *"},
    {"EMULS", "extended multiply 16 by 16 (signed) *"},
    {"EORA", "exclusive or accumulator A with memory"},
    {"EORB", "exclusive or accumulator B with memory"},
    {"ETBL", "extended table lookup and interpolate *"},
    {"EXG", "exchange register contents *"},
    {"FDIV", "fractional divide"},
    {"IBEQ", "increment and branch if equal to zero *"},
    {"IBNE", "increment and branch if not equal to zero *"},
    {"IDIV", "integer divide (unsigned)"},
    {"IDIVS", "integer divide (signed) *"},
    {"INC", "increment memory"},
    {"INCA", "increment accumulator A"},
    {"INCB", "increment accumulator B"},
    {"INS", "increment stack pointer"},
    {"INX", "increment index reg. X"},
    {"INY", "increment index reg. Y"},
    {"JMP", "jump"},
    {"JSR", "jump to subroutine"},
    {"LBCC", "long branch if carry clear *"},
    {"LBCS", "long branch if carry set *"},
    {"LBEQ", "long branch if equal *"},
    {"LBGE", "long branch if greater than or equal *"},
    {"LBGT", "long branch if greater than *"},
    {"LBHI", "long branch if higher *"},
    {"LBHS", "long branch if higher or same *"},
    {"LBLE", "long branch if less than or equal *"},
    {"LBLO", "long branch if lower *"},
    {"LBLS", "long branch if lower or same *"},
    {"LBLT", "long branch if less than *"},
    {"LBMI", "long branch if minus *"},
    {"LBNE", "long branch if not equal *"},
    {"LBPL", "long branch if plus *"},
    {"LBRA", "long branch always *"},
    {"LBRN", "long branch never *"},
    {"LBVC", "long branch if overflow clear *"},
    {"LBVS", "long branch if overflow set *"},
    {"LDAA", "load accumulator A"},
    {"LDAB", "load accumulator B"},
    {"LDD", "load double accumulator"},
    {"LDS", "load stack pointer"},
    {"LDX", "load index reg. X"},
    {"LDY", "load index reg. Y"},
    {"LEAS", "load effective address into stack pointer *"},
    {"LEAX", "load effective address into index reg. X *"},
    {"LEAY", "load effective address into index reg. Y *"},
    {"LSL", "logical shift left memory"},
    {"LSLA", "logical shift left accumulator A"},
    {"LSLB", "logical shift left accumulator B"},
    {"LSLD", "logical shift left double accumulator"},
    {"LSR", "logical shift right memory"},
    {"LSRA", "logical shift right accumulator A"},
    {"LSRB", "logical shift right accumulator B"},
    {"LSRD", "logical shift right double accumulator"},
    {"MAXA", "place larger of two unsigned 8-bit values in accumulator A *"},
    {"MAXM", "place larger of two unsigned 8-bit values in memory *"},
    {"MEM", "determine grade of membership *"},
    {"MINA", "place smaller of two unsigned 8-bit values in accumulator A *"},
    {"MINM", "place smaller of two unsigned 8-bit values in memory *"},
    {"MOVB", "move a byte from memory to memory *"},
    {"MOVW", "move a word from memory to memory *"},
    {"MUL", "multiply 8 by 8 (unsigned)"},
    {"NEG", "two's complement negate memory"},
    {"NEGA", "two's complement negate accumulator A"},
    {"NEGB", "two's complement negate accumulator B"},
    {"NOP", "no operation"},
    {"ORAA", "inclusive or accumulator A with memory"},
    {"ORAB", "inclusive or accumulator B with memory"},
    {"ORCC", "logical or CCR with mask *"},
    {"PSHA", "push accumulator A onto stack"},
    {"PSHB", "push accumulator B onto stack"},
    {"PSHC", "push CCR onto stack *"},
    {"PSHD", "push double accumulator onto stack *"},
    {"PSHX", "push index reg. X onto stack"},
    {"PSHY", "push index reg. Y onto stack"},
    {"PULA", "pull accumulator A from stack"},
    {"PULB", "pull accumulator B from stack"},
    {"PULC", "pull CCR from stack *"},
    {"PULD", "pull double accumulator from stack *"},
    {"PULX", "pull index reg. X from stack"},
    {"PULY", "pull index reg. Y from stack"},
    {"REV", "fuzzy logic rule evaluation *"},
    {"REVW", "fuzzy logic rule evaluation (weighted) *"},
    {"ROL", "rotate left memory through carry"},
    {"ROLA", "rotate left accumulator A through carry"},
    {"ROLB", "rotate left accumulator B through carry"},
    {"ROR", "rotate right memory through carry"},
    {"RORA", "rotate right accumulator A through carry"},
    {"RORB", "rotate right accumulator B through carry"},
    {"RTC", "return from call *"},
    {"RTI", "return from interrupt"},
    {"RTS", "return from subroutine"},
    {"SBA", "subtract accumulator B from accumulator A"},
    {"SBCA", "subtract with carry from accumulator A"},
    {"SBCB", "subtract with carry from accumulator B"},
    {"SEC", "set carry bit"},
    {"SEI", "set interrupt mask bit"},
    {"SEV", "set two's complement overflow bit"},
    {"SEX", "sign extend 8-bit register into 16-bit register *"},
    {"STAA", "store accumulator A"},
    {"STAB", "store accumulator B"},
    {"STD", "store double accumulator"},
    {"STOP", "stop internal clocks"},
    {"STS", "store stack pointer"},
    {"STX", "store index reg. X"},
    {"STY", "store index reg. Y"},
    {"SUBA", "subtract memory from accumulator A"},
    {"SUBB", "subtract memory from accumulator B"},
    {"SUBD", "subtract memory from double accumulator"},
    {"SWI", "software interrupt"},
    {"TAB", "transfer accumulator A to accumulator B"},
    {"TAP", "transfer accumulator A to CCR"},
    {"TBA", "transfer accumulator B to accumulator A"},
    {"TBEQ", "test and branch if equal to zero *"},
    {"TBL", "table lookup and interpolate *"},
    {"TBNE", "test and branch if not equal to zero *"},
    {"TFR", "transfer register to register *"},
    {"TPA", "transfer CCR to accumulator A"},
    {"TRAP", "unimplemented opcode trap"},
    {"TST", "test memory for zero or minus"},
    {"TSTA", "test accumulator A for zero or minus"},
    {"TSTB", "test accumulator B for zero or minus"},
    {"TSX", "transfer stack pointer to index reg. X"},
    {"TSY", "transfer stack pointer to index reg. Y"},
    {"TXS", "transfer index reg. X to stack pointer"},
    {"TYS", "transfer index reg. Y to stack pointer"},
    {"WAI", "wait for interrupt"},
    {"WAV", "weighted average calculation *"},
    {"XGDX", "exchange double acc. and index reg. X"},
    {"XGDY", "exchange double acc. and index reg. Y"},
};
}  // namespace

QStringList THelp6812::InstructionLines() {
  QStringList lines = {QStringLiteral("6811/6812 Instruction Set"),
                       QStringLiteral("Asterisk marks the new instructions not in the 6811"),
                       QString()};
  for (const auto& [mnemonic, description] : kInstructions)
    lines << QLatin1String(mnemonic) + '\t' + QLatin1String(description);
  return lines;
}

THelp6812::THelp6812(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(QStringLiteral("6811/6812 Instructions"));
  // Like the class library's secondary forms, it does not keep the program alive.
  setAttribute(Qt::WA_QuitOnClose, false);
  Memo1 = new QPlainTextEdit;
  Memo1->setReadOnly(true);
  // A memo with a vertical scroll bar only: long descriptions wrap.
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setPlainText(InstructionLines().join('\n'));
  // Tab stops every eight average characters, as in a plain edit control.
  Memo1->setTabStopDistance(Memo1->fontMetrics().averageCharWidth() * 8);

  cbStayOnTop = new QCheckBox(QStringLiteral("Stay On Top"));
  cbStayOnTop->setChecked(true);
  BtnHide = new QPushButton(QStringLiteral("&Hide"));
  BtnHide->setDefault(true);
  auto* panel = new QHBoxLayout;
  panel->addWidget(cbStayOnTop);
  panel->addStretch();
  panel->addWidget(BtnHide);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo1, 1);
  layout->addLayout(panel);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // A dialog without a parent is centred on the screen when first shown.
  resize(316, 426);

  NameParts({{Memo1, "Memo1"}, {cbStayOnTop, "cbStayOnTop"}, {BtnHide, "BtnHide"}});
  connect(BtnHide, &QPushButton::clicked, this, &THelp6812::BtnHideClick);
  connect(cbStayOnTop, &QCheckBox::clicked, this, &THelp6812::cbStayOnTopClick);
}

void THelp6812::BtnHideClick() { hide(); }

void THelp6812::cbStayOnTopClick() {
  // Changing a window's flags hides it; a shown window comes back where it was.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, cbStayOnTop->isChecked());
  if (shown) show();
}

}  // namespace Norbex
