* Monitor program of the MC6809 lab computer, $E000-$FFFF.
*
* The keypad enters addresses and data, starts, stops and single-steps programs
* in RAM; the register image at $F2-$FF holds the user program's registers
* whenever the monitor runs. Unused ROM is SWI, so a runaway program comes back.

* Devices
PIADRA  EQU     $F000           port A data (CA1 = Break key)
PIACRA  EQU     $F001
ACIADR  EQU     $F008
ACIASR  EQU     $F009
ACIACM  EQU     $F00A
ACIACT  EQU     $F00B
KEYROW  EQU     $F010           keypad rows 0-6, bits 3-0 = key down
PTMC13  EQU     $F018           CR1 or CR3, by CR2 bit 0
PTMC2   EQU     $F019
PTMT1   EQU     $F01A           timer 1 latch: MSB buffer, then LSB
DSPLO   EQU     $F020           first segment byte of digit i at +i
DSPHI   EQU     $F028           second segment byte of digit i at +i

* Memory the monitor uses
MONSTK  EQU     $0300           monitor stack top ($0200-$02FF)
USRSTK  EQU     $0400           the user program's stack after reset
PRGLO   EQU     $0400           program memory
PRGHI   EQU     $1FFF

        ORG     $00C0
DSPBUF  RMB     8               segment patterns, S7 (left) first
CURS    RMB     1               digit number carrying the dim point, or $FF
DIMMSK  RMB     1               digits shown dim (bit n = Sn)
ADDR    RMB     2               current address
ENDA    RMB     2               last address of Save
MODE    RMB     1               see the M constants
TYPED   RMB     1               digits typed since the field was entered
REGIX   RMB     1               register shown by R
BLANK   RMB     1               nonzero: prompt, fields blank
ERRNO   RMB     1
TRACE   RMB     1               nonzero while a Trace step runs
COUNT   RMB     2
CSUM    RMB     1
TMP     RMB     2
DSPOP   RMB     2               op field patterns: S7, S6

        ORG     $00E0
VNMI    RMB     2               user vectors, preset to the monitor's handlers
VIRQ    RMB     2
VFIRQ   RMB     2
VSWI2   RMB     2
VSWI3   RMB     2

        ORG     $00F2
IMGS    RMB     2               register image: S CC A B DP X Y U PC
IMGCC   RMB     1
IMGA    RMB     1
IMGB    RMB     1
IMGDP   RMB     1
IMGX    RMB     2
IMGY    RMB     2
IMGU    RMB     2
IMGPC   RMB     2
IMGEND  EQU     *

        SETDP   0

* Modes
MADDR   EQU     0
MDATA   EQU     1
MREG    EQU     2
MDUMP   EQU     3
MSAVE   EQU     4
MERR    EQU     5

* Key codes: digits are 0-F
KT      EQU     $10
KF1     EQU     $11
KF2     EQU     $12
KF3     EQU     $13
KS      EQU     $14
KR      EQU     $15
KA      EQU     $16
KPLUS   EQU     $17
KL      EQU     $18
KG      EQU     $19
KD      EQU     $1A
KMINUS  EQU     $1B

* Segment patterns of letters
SA      EQU     $77
SB      EQU     $7C             b
SC      EQU     $39
SD      EQU     $5E             d
SE      EQU     $79
SF      EQU     $71
SG      EQU     $3D
SH      EQU     $76
SI      EQU     $06
SN      EQU     $54             n
SO      EQU     $5C             o
SP      EQU     $73
SR      EQU     $50             r
SS      EQU     $6D
ST      EQU     $78             t
SU      EQU     $3E
SY      EQU     $6E
SL      EQU     $38
SMINUS  EQU     $40
S1      EQU     $06
S2      EQU     $5B
S3      EQU     $4F

* Errors shown as "Er" and a number
ENOWR   EQU     1               address cannot be written
ERANGE  EQU     2               end address below start
ESER    EQU     3               serial partner does not answer
EHEX    EQU     4               bad Intel-hex record
ELOAD   EQU     5               record outside program memory
ESTACK  EQU     6               image S leaves no room for a frame in RAM

*************************************************************** reset
        ORG     $E000
RESET   LDS     #MONSTK
        CLRA
        TFR     A,DP
        LDX     #DEFNMI
        STX     VNMI
        LDX     #DEFIRQ
        STX     VIRQ
        LDX     #DEFFRQ
        STX     VFIRQ
        LDX     #DEFSW2
        STX     VSWI2
        LDX     #DEFSW3
        STX     VSWI3
        LDX     #IMGCC
RES1    CLR     ,X+
        CMPX    #IMGEND
        BNE     RES1
        LDX     #USRSTK
        STX     IMGS
        LDX     #PRGLO
        STX     IMGPC
        STX     ADDR
        CLR     TRACE
        JSR     PTMOFF
        LDA     #$05            CA1 falling edge sets IRQA1, IRQA enabled, DRA selected
        STA     PIACRA
        LDD     #SMINUS*256+SMINUS
        STD     DSPOP
        LDA     #1
        STA     BLANK
        CLR     MODE
        CLR     TYPED
        JMP     MAIN

*************************************************************** key loop
MAIN    LDS     #MONSTK
        JSR     SHOW
        JSR     GETKEY
        JSR     DOKEY
        BRA     MAIN

* A = key code
DOKEY   CLR     BLANK
        LDB     MODE
        CMPB    #MERR
        BNE     DOK1
        CLR     MODE
        CLR     TYPED
        LDX     #SA*256+SD
        STX     DSPOP
DOK1    CMPA    #$10
        BHS     DOFUNC
        LDB     MODE
        CMPB    #MADDR
        LBEQ    DIGADR
        CMPB    #MDATA
        LBEQ    DIGDAT
        CMPB    #MREG
        LBEQ    DIGREG
        CMPB    #MSAVE
        LBEQ    DIGEND
        RTS
DOFUNC  LDX     #FUNTAB
        SUBA    #$10
        LSLA
        JMP     [A,X]

FUNTAB  FDB     KEYT,KEYF1,KEYF2,KEYF3,KEYS,KEYR,KEYA,KEYPL
        FDB     KEYL,KEYG,KEYD,KEYMI

* Shifts digit A into the word at X.
SHIFT4  PSHS    A
        LDD     ,X
        LSLB
        ROLA
        LSLB
        ROLA
        LSLB
        ROLA
        LSLB
        ROLA
        ORB     ,S+
        STD     ,X
        RTS

DIGADR  TST     TYPED
        BNE     DIGA1
        CLR     ADDR
        CLR     ADDR+1
        INC     TYPED
        LDX     #SA*256+SD
        STX     DSPOP
DIGA1   LDX     #ADDR
        BRA     SHIFT4

DIGEND  TST     TYPED
        BNE     DIGE1
        CLR     ENDA
        CLR     ENDA+1
        INC     TYPED
DIGE1   LDX     #ENDA
        BRA     SHIFT4

* The first digit starts a new byte, later ones shift in.
DIGDAT  LDX     ADDR
        JSR     WRCHK
        LBNE    NOWR
        CLRB
        TST     TYPED
        BEQ     DIGD1
        LDB     ,X
DIGD1   INC     TYPED
* Shifts digit A into byte B and stores it at X.
SHIFT8  LSLB
        LSLB
        LSLB
        LSLB
        PSHS    A
        ORB     ,S+
        STB     ,X
        RTS
NOWR    LDA     #ENOWR
        JMP     ERROR

* Register table: image address, width (1 or 2), name
REGTAB  FDB     IMGPC
        FCB     2,SP,SC
        FDB     IMGA
        FCB     1,SA,0
        FDB     IMGB
        FCB     1,SB,0
        FDB     IMGX
        FCB     2,SH,0
        FDB     IMGY
        FCB     2,SY,0
        FDB     IMGU
        FCB     2,SU,0
        FDB     IMGS
        FCB     2,SS,SP
        FDB     IMGDP
        FCB     1,SD,SP
        FDB     IMGCC
        FCB     1,SC,SC
REGCNT  EQU     9

* X := the entry of the register shown
REGENT  LDB     REGIX
        LDA     #5
        MUL
        LDX     #REGTAB
        ABX
        RTS

DIGREG  PSHS    A
        BSR     REGENT
        LDA     2,X
        LDX     ,X
        TST     TYPED
        BNE     DIGR1
        CLR     ,X
        CMPA    #1
        BEQ     DIGR1
        CLR     1,X
DIGR1   INC     TYPED
        CMPA    #1
        PULS    A
        LBNE    SHIFT4
        LDB     ,X
        BRA     SHIFT8

KEYA    CLR     MODE
        CLR     TYPED
        LDX     #SA*256+SD
        STX     DSPOP
        RTS

KEYD    LDA     #MDATA
        STA     MODE
        CLR     TYPED
        RTS

KEYR    LDA     MODE
        CMPA    #MREG
        BEQ     KEYR1
        LDA     #MREG
        STA     MODE
        CLR     REGIX
        CLR     TYPED
        RTS
KEYR1   CLR     TYPED
        LDA     REGIX
        INCA
        CMPA    #REGCNT
        BNE     KEYR2
        CLRA
KEYR2   STA     REGIX
        RTS

KEYPL   LDA     MODE
        CMPA    #MREG
        BEQ     KEYR1
        LDB     #1
        CMPA    #MDUMP
        BNE     KEYPL1
        LDB     #3
KEYPL1  CMPA    #MSAVE
        BEQ     KEYPL2
        LDX     ADDR
        ABX
        STX     ADDR
        CLR     TYPED
KEYPL2  RTS

KEYMI   LDA     MODE
        CMPA    #MREG
        BNE     KEYMI2
        CLR     TYPED
        LDA     REGIX
        BNE     KEYMI1
        LDA     #REGCNT
KEYMI1  DECA
        STA     REGIX
        RTS
KEYMI2  CMPA    #MSAVE
        BEQ     KEYMI4
        LDX     ADDR
        LEAX    -1,X
        CMPA    #MDUMP
        BNE     KEYMI3
        LEAX    -2,X
KEYMI3  STX     ADDR
        CLR     TYPED
KEYMI4  RTS

KEYF3   LDA     #MDUMP
        STA     MODE
        CLR     TYPED
        RTS

* Insert: bytes from ADDR move up by one, $1FFF is lost, ADDR gets 0.
KEYF1   JSR     PRGCHK
        LBNE    NOWR
        LDX     #PRGHI
INS1    CMPX    ADDR
        BEQ     INS2
        LDA     -1,X
        STA     ,X
        LEAX    -1,X
        BRA     INS1
INS2    CLR     ,X
        JMP     KEYD

* Delete: bytes above ADDR move down by one, $1FFF gets 0.
KEYF2   JSR     PRGCHK
        LBNE    NOWR
        LDX     ADDR
DEL1    CMPX    #PRGHI
        BEQ     DEL2
        LDA     1,X
        STA     ,X+
        BRA     DEL1
DEL2    CLR     ,X
        JMP     KEYD

* Z set when ADDR lies in program memory.
PRGCHK  LDX     ADDR
        CMPX    #PRGLO
        BLO     PRGNO
        CMPX    #PRGHI
        BHI     PRGNO
        CLRA
        RTS
PRGNO   LDA     #1
        RTS

* Z set when X may be written: RAM and the I/O registers, never keypad or ROM.
WRCHK   PSHS    A
        CMPX    #$2000
        BLO     WRYES
        CMPX    #$F000
        BLO     WRNO
        CMPX    #$F003
        BLS     WRYES
        CMPX    #$F008
        BLO     WRNO
        CMPX    #$F00D
        BLS     WRYES
        CMPX    #$F018
        BLO     WRNO
        CMPX    #$F02F
        BLS     WRYES
WRNO    LDA     #1
        PULS    A,PC            Z stays clear from LDA #1
WRYES   CLRA
        PULS    A,PC

* A = error number
ERROR   STA     ERRNO
        LDA     #MERR
        STA     MODE
        LDX     #SE*256+SR
        STX     DSPOP
        RTS

*************************************************************** display
* Builds the eight digits for the mode and writes them to the display.
SHOW    LDX     #DSPBUF
        LDB     #8
SHOW1   CLR     ,X+
        DECB
        BNE     SHOW1
        LDA     #$FF
        STA     CURS
        CLR     DIMMSK
        LDD     DSPOP
        STD     DSPBUF
        TST     BLANK
        LBNE    FLUSH
        LDA     MODE
        CMPA    #MDATA
        BHI     SHOW3
        LDD     ADDR            address and data modes
        LDU     #DSPBUF+2
        JSR     PUTBYT
        TFR     B,A
        JSR     PUTBYT
        LDX     ADDR
        LDA     ,X
        JSR     PUTBYT
        LDA     MODE
        BEQ     SHOW2
        LDD     #SD*256+SA
        STD     DSPBUF
        CLR     CURS
        JMP     FLUSH
SHOW2   LDA     #2
        STA     CURS
        JMP     FLUSH
SHOW3   CMPA    #MREG
        BNE     SHOW5
        JSR     REGENT
        LDD     3,X
        STD     DSPBUF
        LDA     2,X
        LDX     ,X
        CMPA    #1
        BEQ     SHOW4
        LDU     #DSPBUF+2
        LDA     ,X
        JSR     PUTBYT
        LDA     1,X
        JSR     PUTBYT
        LDA     #2
        STA     CURS
        JMP     FLUSH
SHOW4   LDU     #DSPBUF+6
        LDA     ,X
        JSR     PUTBYT
        CLR     CURS
        JMP     FLUSH
SHOW5   CMPA    #MDUMP
        BNE     SHOW6
        LDU     #DSPBUF         low address byte, dim, then three bytes
        LDA     ADDR+1
        JSR     PUTBYT
        LDX     ADDR
        LDA     ,X
        JSR     PUTBYT
        LDA     1,X
        JSR     PUTBYT
        LDA     2,X
        JSR     PUTBYT
        LDA     #$C0
        STA     DIMMSK
        JMP     FLUSH
SHOW6   CMPA    #MSAVE
        BNE     SHOW7
        LDD     #SS*256+SE
        STD     DSPBUF
        LDU     #DSPBUF+2
        LDA     ENDA
        JSR     PUTBYT
        LDA     ENDA+1
        JSR     PUTBYT
        LDA     #2
        STA     CURS
        JMP     FLUSH
SHOW7   CMPA    #MERR           any other mode: a running program, op field only
        LBNE    FLUSH
        LDU     #DSPBUF+6       error number
        LDA     ERRNO
        JSR     PUTBYT
        JMP     FLUSH

* Byte A as two digits at U, U moves on by two.
PUTBYT  PSHS    A,B,X
        LDX     #SEGTAB
        LSRA
        LSRA
        LSRA
        LSRA
        LDB     A,X
        STB     ,U+
        LDA     ,S
        ANDA    #$0F
        LDB     A,X
        STB     ,U+
        PULS    A,B,X,PC

* Both segment bytes on: full brightness; only the first: dim.
* B counts digits from S0, X walks the buffer from its right end.
FLUSH   LDX     #DSPBUF+8
        LDU     #DSPLO
        LDA     DIMMSK
        STA     TMP
        CLRB
FLU1    LDA     ,-X
        CMPB    CURS
        BNE     FLU2
        ORA     #$80
FLU2    STA     ,U
        LDA     ,X
        LSR     TMP
        BCC     FLU3
        CLRA
FLU3    STA     DSPHI-DSPLO,U
        LEAU    1,U
        INCB
        CMPB    #8
        BNE     FLU1
        RTS

SEGTAB  FCB     $3F,$06,$5B,$4F,$66,$6D,$7D,$07
        FCB     $7F,$6F,$77,$7C,$39,$5E,$79,$71

*************************************************************** keypad
* Waits until every key is up, then for a key; A = its code.
GETKEY  BSR     SCAN
        CMPA    #$FF
        BNE     GETKEY
GETK1   BSR     SCAN
        CMPA    #$FF
        BEQ     GETK1
        RTS

* A = code of a key that is down, or $FF.
SCAN    LDX     #KEYROW
        CLRB
SCAN1   LDA     B,X
        ANDA    #$0F
        BNE     SCAN2
        INCB
        CMPB    #7
        BNE     SCAN1
        LDA     #$FF
        RTS
SCAN2   LSLB
        LSLB
SCAN3   LSRA
        BCS     SCAN4
        INCB
        BRA     SCAN3
SCAN4   LDX     #KEYTAB
        LDA     B,X
        RTS

* Row n, line X1 X2 X4 X8
KEYTAB  FCB     KF3,KF2,KF1,KT
        FCB     $0,$4,$8,$C
        FCB     $1,$5,$9,$D
        FCB     $2,$6,$A,$E
        FCB     $3,$7,$B,$F
        FCB     KPLUS,KA,KR,KS
        FCB     KMINUS,KD,KG,KL

*************************************************************** Go and Trace
* A typed address replaces the image's PC.
SETPC   LDA     MODE
        BNE     SETPC1
        TST     TYPED
        BEQ     SETPC1
        LDX     ADDR
        STX     IMGPC
SETPC1  RTS

* Z set when the image's S leaves room for a 12-byte frame in RAM.
STKCHK  LDX     IMGS
        CMPX    #12
        BLO     STKNO
        CMPX    #$2000
        BHI     STKNO
        CLRA
        RTS
STKNO   LDA     #1
        RTS

* Clears a Break that came while the monitor ran.
BRKCLR  LDA     #$05
        STA     PIACRA
        LDA     PIADRA
        RTS

KEYG    BSR     SETPC
        BSR     STKCHK
        BNE     NOSTK
        BSR     BRKCLR
        LDD     #SG*256+SO
        STD     DSPOP
        JSR     SHOWRN
        CLR     TRACE
        BRA     LAUNCH

NOSTK   LDA     #ESTACK
        JMP     ERROR

* Timer 1 single-shot with interrupt: NMI ends the step.  The count covers
* STD (6 E cycles) and RTI (15); the time-out falls on the first cycle of the
* user's instruction, so even a one-cycle illegal opcode is executed.
TRCNT   EQU     21

KEYT    BSR     SETPC
        BSR     STKCHK
        BNE     NOSTK
        BSR     BRKCLR
        LDD     #ST*256+SR
        STD     DSPOP
        JSR     SHOWRN
        JSR     PTMOFF
        LDA     #$62            single-shot, E clock, interrupt enabled
        STA     PTMC13
        LDA     #1
        STA     TRACE

* Copies the image to a frame below the image's S and returns into it.  No
* subroutine here: the frame may cover the monitor's own stack.
LAUNCH  LDX     IMGS
        LEAX    -12,X
        LDU     #IMGCC
LAUN1   LDA     ,U+
        STA     ,X+
        CMPU    #IMGEND
        BNE     LAUN1
        LEAS    -12,X
        LDA     ,S
        ORA     #$80            RTI restores everything
        STA     ,S
        TST     TRACE
        BEQ     LAUN2
        LDD     #TRCNT
        STD     >PTMT1
LAUN2   RTI

* All three timers stopped, interrupts off, internal reset released; CR2
* stays with bit 0 set so that $F018 addresses CR1.  The latch write clears
* timer 1's flag, which would otherwise interrupt the next Trace at once;
* its count outlasts the Trace set-up until the step's own count is written.
PTMOFF  CLRA
        STA     PTMC2
        STA     PTMC13          CR3
        LDA     #$01
        STA     PTMC2
        CLRA
        STA     PTMC13          CR1
        LDD     #$FFFF
        STD     PTMT1
        RTS

* The display while a program runs: the op field only.
SHOWRN  LDA     #MERR+1
        STA     MODE
        JSR     SHOW
        CLR     MODE
        RTS

*************************************************************** serial
* 1200 baud, 8 data bits, 1 stop bit, no parity, no interrupts.
ACINIT  STA     ACIASR          programmed reset
        LDA     #$18
        STA     ACIACT
        LDA     #$0B
        STA     ACIACM
        RTS

* Sends A; C set when the transmitter stays busy.
PUTCH   PSHS    A,X
        LDX     #0
PUTC1   LDA     ACIASR
        BITA    #$10
        BNE     PUTC2
        LEAX    -1,X
        BNE     PUTC1
        COMA
        PULS    A,X,PC
PUTC2   LDA     ,S
        STA     ACIADR
        CLRA
        PULS    A,X,PC

* Receives the first character of a transfer into A, waiting as long as the
* partner takes: a replayed recording starts after L, and its idle lead-in
* may last minutes.  C set when Break ends the wait.
GETFST  LDA     PIACRA
        BMI     GETFS1
        LDA     ACIASR
        BITA    #$08
        BEQ     GETFST
        LDA     ACIADR
        ANDCC   #$FE
        RTS
GETFS1  JSR     BRKCLR
        COMA
        RTS

* Receives into A; C set when nothing arrives for about two seconds.
GETCH   PSHS    X,B
        LDB     #2
        LDX     #0
GETC1   LDA     ACIASR
        BITA    #$08
        BNE     GETC2
        LEAX    -1,X
        BNE     GETC1
        DECB
        BNE     GETC1
        COMA
        PULS    B,X,PC
GETC2   LDA     ACIADR
        ANDCC   #$FE
        PULS    B,X,PC

* Sends A as two hex digits and adds it to the checksum.
PUTHEX  PSHS    A
        ADDA    CSUM
        STA     CSUM
        LDA     ,S
        LSRA
        LSRA
        LSRA
        LSRA
        BSR     PUTNIB
        BCS     PUTHX1
        LDA     ,S
        BSR     PUTNIB
PUTHX1  PULS    A,PC
PUTNIB  ANDA    #$0F
        ADDA    #'0
        CMPA    #'9
        BLS     PUTN1
        ADDA    #'A-'9-1
PUTN1   BRA     PUTCH

KEYS    LDA     MODE
        CMPA    #MSAVE
        BEQ     SAVE
        LDA     #MSAVE
        STA     MODE
        LDX     ADDR
        STX     ENDA
        CLR     TYPED
        RTS
SAVE    LDD     ENDA
        SUBD    ADDR
        BHS     SAVE1
        LDA     #ERANGE
        JMP     ERROR
SAVE1   ADDD    #1
        BNE     SAVE1A
        LDA     #ERANGE         all 65536 bytes
        JMP     ERROR
SAVE1A  STD     COUNT           bytes still to send
        LDD     #SS*256+SA
        STD     DSPOP
        JSR     SHOWRN
        JSR     ACINIT
        LDX     ADDR
SAVE2   LDB     #16
        LDA     COUNT
        BNE     SAVE3
        CMPB    COUNT+1
        BLS     SAVE3
        LDB     COUNT+1
SAVE3   STB     TMP             record length
        CLR     CSUM
        LDA     #':
        JSR     PUTCH
        BCS     SERERR
        TFR     B,A
        BSR     PUTHEX
        TFR     X,D
        BSR     PUTHEX
        TFR     B,A
        BSR     PUTHEX
        CLRA
        BSR     PUTHEX
        BCS     SERERR
        LDB     TMP
SAVE4   LDA     ,X+
        JSR     PUTHEX
        BCS     SERERR
        DECB
        BNE     SAVE4
        LDA     CSUM
        NEGA
        JSR     PUTHEX
        BSR     PUTEOL
        BCS     SERERR
        LDD     COUNT
        SUBB    TMP
        SBCA    #0
        STD     COUNT
        BNE     SAVE2
        LDX     #EOFREC
SAVE5   LDA     ,X+
        BEQ     SAVE6
        JSR     PUTCH
        BCS     SERERR
        BRA     SAVE5
SAVE6   BRA     SERDON

PUTEOL  LDA     #$0D
        JSR     PUTCH
        BCS     PUTE1
        LDA     #$0A
        JSR     PUTCH
PUTE1   RTS

EOFREC  FCC     ":00000001FF"
        FCB     $0D,$0A,0

SERERR  LDA     #ESER
SERERA  LDS     #MONSTK
        JSR     ERROR
        JMP     MAIN
SERDON  CLR     MODE
        CLR     TYPED
        LDD     #SMINUS*256+SMINUS
        STD     DSPOP
        JMP     MAIN

* Two hex digits into A, added to the checksum.
GETHEX  BSR     GETNIB
        LSLA
        LSLA
        LSLA
        LSLA
        STA     TMP+1
        BSR     GETNIB
        ORA     TMP+1
        PSHS    A
        ADDA    CSUM
        STA     CSUM
        PULS    A,PC
GETNIB  JSR     GETCH
        BCS     GETNTO
        SUBA    #'0
        BLO     GETNBD
        CMPA    #9
        BLS     GETN1
        SUBA    #'A-'0-10
        CMPA    #10
        BLO     GETNBD
        CMPA    #15
        BHI     GETNBD
GETN1   RTS
GETNTO  LDA     #ESER
        BRA     SERERA
GETNBD  LDA     #EHEX
        BRA     SERERA

KEYL    LDD     #SL*256+SO
        STD     DSPOP
        JSR     SHOWRN
        JSR     ACINIT
        LDA     ACIADR          drop what the reset keeps: the last transfer's CR LF
        JSR     BRKCLR          a Break pressed before L does not end it
        JSR     GETFST
        BCS     SERDON
        BRA     LOAD1A
LOAD1   JSR     GETCH           skip to the colon of a record
        BCS     SERERR
LOAD1A  CMPA    #':
        BNE     LOAD1
        CLR     CSUM
        BSR     GETHEX
        STA     TMP             length
        BSR     GETHEX
        STA     ENDA
        BSR     GETHEX
        STA     ENDA+1
        BSR     GETHEX
        CMPA    #1
        BEQ     LOADND
        TSTA
        BNE     LDBAD
        LDX     ENDA
        LDB     TMP
        BEQ     LOAD3
LOAD2   CMPX    #PRGLO
        BLO     LDOUT
        CMPX    #PRGHI
        BHI     LDOUT
        BSR     GETHEX
        STA     ,X+
        DECB
        BNE     LOAD2
LOAD3   JSR     GETHEX
        TST     CSUM
        BNE     LDBAD
        BRA     LOAD1
LOADND  JSR     GETHEX
        TST     CSUM
        BNE     LDBAD
        JMP     SERDON
LDBAD   LDA     #EHEX
        JMP     SERERA
LDOUT   LDA     #ELOAD
        JMP     SERERA

*************************************************************** entries
* Frame of a full-state interrupt at S, D = op field tag.
SAVEFR  STD     >DSPOP
        TFR     S,X
        LDU     #IMGCC
SAVEF1  LDA     ,X+
        STA     ,U+
        CMPU    #IMGEND
        BNE     SAVEF1
        STX     >IMGS           S as it was before the interrupt
        LDS     #MONSTK
        CLRA
        TFR     A,DP
        LDX     IMGPC
STOPPD  STX     ADDR
        CLR     TRACE
        CLR     MODE
        CLR     TYPED
        CLR     BLANK
        JMP     MAIN

SWIHND  LDD     #SS*256+S1
        BRA     SAVEFR

DEFSW2  LDD     #SS*256+S2
        BRA     SAVEFR

DEFSW3  LDD     #SS*256+S3
        BRA     SAVEFR

DEFIRQ  LDD     #SI*256+SR
        BRA     SAVEFR

* NMI while the monitor itself runs: silence the timer and carry on.
DEFNMI  JSR     >PTMOFF
        LDX     10,S
        CMPX    #$E000
        BHS     DEFNM1
        LDD     #SN*256+SI
        BRA     SAVEFR
DEFNM1  RTI

* FIRQ stacks CC and PC only; the other registers are still live.
DEFFRQ  STA     >IMGA
        STB     >IMGB
        STX     >IMGX
        STY     >IMGY
        STU     >IMGU
        TFR     DP,A
        STA     >IMGDP
        PULS    A,X
        STA     >IMGCC
        STX     >IMGPC
        STS     >IMGS
        LDD     #SF*256+SR
        STD     >DSPOP
        LDS     #MONSTK
        CLRA
        TFR     A,DP
        LDX     IMGPC
        BRA     STOPPD

* End of a Trace step.  When the step was an interrupt entry (SWI, SWI2,
* SWI3, an IRQ taken before the instruction), it ends where the monitor's
* entry would have gone: at the user's handler, or in the monitor's own stop.
TRCSTP  CLR     >TRACE
        JSR     >PTMOFF         NMI released
        LDX     10,S
        CMPX    #SWIENT
        BEQ     TRCSWI
        CMPX    #SWI2EN
        BEQ     TRCSW2
        CMPX    #SWI3EN
        BEQ     TRCSW3
        CMPX    #IRQENT
        BEQ     TRCIRQ
TRCST1  LDD     #ST*256+SR
        JMP     SAVEFR
TRCSWI  LEAS    12,S
        BRA     SWIHND
TRCSW2  LDX     >VSWI2
        BRA     TRCVEC
TRCSW3  LDX     >VSWI3
        BRA     TRCVEC
TRCIRQ  LDA     >PIACRA         Break first, as the IRQ entry does
        BPL     TRCIR1
        BITA    #$01
        BEQ     TRCIR1
        LEAS    12,S
        BRA     BRKSTP
TRCIR1  LDX     >VIRQ
TRCVEC  CMPX    #$E000
        BLO     TRCVE1
        LEAS    12,S            the monitor's handler stops with its own tag
        JMP     ,X
TRCVE1  STX     10,S
        BRA     TRCST1

* Break: CA1 went low.  Other IRQ sources go to the user's vector.
BRKSTP  JSR     BRKCLR
        LDD     #SB*256+SR
        JMP     SAVEFR

*************************************************************** fixed entry points
        ORG     $E755
NMIENT  TST     >TRACE
        LBNE    TRCSTP
        JMP     [VNMI]

        ORG     $E76D
FIRQEN  JMP     [VFIRQ]

        ORG     $E771
IRQENT  LDA     >PIACRA
        BPL     IRQUSR
        BITA    #$01
        LBNE    BRKSTP
IRQUSR  JMP     [VIRQ]

        ORG     $E7A6
SWIENT  JMP     SWIHND

        ORG     $E7AA
SWI2EN  JMP     [VSWI2]

        ORG     $E7B6
SWI3EN  JMP     [VSWI3]

*************************************************************** vectors
        ORG     $FFF0
        FDB     $FFFF
        FDB     SWI3EN,SWI2EN,FIRQEN,IRQENT,SWIENT,NMIENT,RESET
        END
