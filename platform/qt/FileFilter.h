#pragma once
#include <QString>

// A dialog filter in the class library's form, "Text|*.a;*.b|Text|*.*|", as Qt's
// ";;"-separated "Text (*.a *.b)". Upper- and lower-case spellings of each pattern are
// both offered, since Linux file names are case-sensitive.
QString QtFilterFromPipes(const QString& pipes);
