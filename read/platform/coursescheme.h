#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

// Course files reach the page engine through a URL scheme of our own instead
// of file:. Course pages are Windows-1251 files that mostly declare no charset,
// and the engine's guess goes wrong on them; serving the files ourselves lets
// us say what they are. Every requested path, links inside pages included, is
// resolved like a Windows path (separators, letter case).
//
// A course is downloaded by the learner, so its pages are outside input: the
// scheme serves only files inside the course folder, and a profile set up
// here refuses every other request, whatever its kind (file:, the network,
// frames made from data).
namespace CourseScheme {

// The scheme's name ("course").
QByteArray name();

// Registers the scheme with the engine. It must run before the QApplication
// is created; webpagecontrol.cpp calls it during static initialisation, so
// any program that links the page control (the reader, the tests) has it
// done. Calling it again does nothing. The engine's network settings, which
// keep every page off the network, come with the application's arguments
// (enginecommandline.h).
void registerScheme();

// The folder whose files the scheme serves: the current directory when the
// scheme was registered (the program's start), until set. Kept as given.
void setCourseRoot(const QString &folder);
QString courseRoot();

// Makes the profile serve the scheme and refuse every other request (once per
// profile).
void installHandler(QWebEngineProfile *profile);

// Whether a page may go to `url` at all: course pages, and the empty pages a
// frame starts with.
bool mayNavigate(const QUrl &url);

// The URL under which the engine asks for a course path (Windows form or local).
QUrl urlFor(const QString &coursePath);

// The file a URL of the scheme stands for (resolved, canonical); empty when
// the URL is not one of ours or names nothing inside the course folder.
QString localPath(const QUrl &url);

// The content type to declare for a file whose name and first bytes are given:
// HTML and plain text without a charset of their own are Windows-1251.
QByteArray contentType(const QString &fileName, const QByteArray &head);

} // namespace CourseScheme

// Answers the engine's requests for course files.
class CourseSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override;
};
