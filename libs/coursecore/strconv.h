#pragma once

#include <QString>

// Numbers and truth values in course files.

// A decimal integer: leading spaces allowed, then an optional sign and digits;
// nothing may follow. Anything else, or a value outside the int range, raises
// CourseError (Kind::Convert) "'%s' is not a valid integer value", quoting an
// excerpt of the text (CourseMessage::excerpt). Linear in the text's length;
// it stops at the first character that cannot belong to an int.
int StrToInt(const QString &text);

// A number (integer or decimal fraction, blanks around it allowed) is true when
// it is not zero; otherwise "True" or "False" in any letter case. Anything else
// raises CourseError (Kind::Convert) "'%s' is not a valid boolean value",
// quoting an excerpt.
bool StrToBool(const QString &text);
