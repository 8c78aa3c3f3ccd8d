; comment line
LABEL   LDAA  #$FF   ; load
        STAA  $1000,X
        BRCLR 0,X,$80,LABEL
        FCC   "text"
        DC.B  %1010,@17
