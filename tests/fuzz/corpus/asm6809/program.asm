START   EQU  $0400
        ORG  START
LOOP    LDA  #$41
        STA  $F008
        LDX  #TABLE
        LDB  ,X+
        BNE  LOOP
        LBRA START
TABLE   FCB  1,2,$FF,-1
        FDB  LOOP,TABLE-1
        FCC  /text/
        RMB  16
        END  START
