* star comment
	ldd	#label+2
	dbne	x,*
	#include "file.h"
"unterminated string
