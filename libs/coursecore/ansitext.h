#pragma once

#include <QByteArray>
#include <QString>

// HTML saved in the Windows-1251 code page of the course pages.
namespace AnsiText {

// Windows-1251 bytes for an HTML text. A character the code page cannot hold
// is written as a decimal character reference ("&#128512;"), so nothing the
// learner typed is lost; a lone surrogate becomes "&#65533;".
QByteArray toAnsiHtml(const QString &text);

// The bytes of a page's markup saved as a file, so that they agree with the
// charset the markup declares (<meta charset> or http-equiv): Windows-1251
// (toAnsiHtml) for a page that declares it or declares nothing; UTF-8 for a
// page that declares a Unicode charset; for any other charset the
// declarations are rewritten to windows-1251 and the page saved in it.
QByteArray toPageBytes(const QString &markup);

} // namespace AnsiText
