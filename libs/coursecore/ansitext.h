#pragma once

#include <QByteArray>
#include <QString>

// HTML saved in the Windows-1251 code page of the course pages.
namespace AnsiText {

// Windows-1251 bytes for an HTML text. A character the code page cannot hold
// is written as a decimal character reference ("&#128512;"), so nothing the
// learner typed is lost; a lone surrogate becomes "&#65533;".
QByteArray toAnsiHtml(const QString &text);

} // namespace AnsiText
