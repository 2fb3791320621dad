/*
 * Keeps the application title, shows exceptions from event handlers in an error box, and creates
 * and deletes the seven course windows held in globals. runReadingCourse orders start-up: scheme
 * registration, application object, window creation, event loop, then teardown.
 */
#include "application.h"

#include "courseerror.h"
#include "coursescheme.h"
#include "enginecommandline.h"
#include "intro.h"
#include "main.h"
#include "messages.h"
#include "multi.h"
#include "platform.h"
#include "sortfrm.h"
#include "view.h"
#include "viewtxt.h"
#include "worktxt.h"

#include <QApplication>

namespace {

QString &titleStore()
{
    // A function-local static, so the title exists on first use and stays null until it is set.
    static QString title;
    return title;
}

} // namespace

QString applicationTitle()
{
    const QString &t = titleStore();
    // Null means unset and falls back to the program's name; a set empty title stays empty.
    return t.isNull() ? QCoreApplication::applicationName() : t;
}

void resetApplicationTitle()
{
    titleStore() = QString();
}

void setApplicationTitle(const QString &title)
{
    // A null text means "unset"; the course's title may well be empty.
    titleStore() = title.isNull() ? QStringLiteral("") : title;
}

void showException(const QString &text)
{
    Platform::current().messages().show(Messages::Kind::Error, applicationTitle(), text);
}

void runHandler(const std::function<void()> &handler)
{
    try {
        // Only CourseError and std::exception are caught here; any other exception leaves this
        // function.
        handler();
    } catch (const CourseError &e) {
        showException(e.message());
    } catch (const std::exception &e) {
        // what() is decoded in the local 8-bit encoding.
        showException(QString::fromLocal8Bit(e.what()));
    }
}

void createCourseWindows()
{
    MainFrm = new TMainFrm;
    ViewFrm = new TViewFrm;
    ViewTxtFrm = new TViewTxtFrm;
    WorkTxtFrm = new TWorkTxtFrm;
    IntroFrm = new TIntroFrm;
    MultiFrm = new TMultiFrm;
    frmSort = new TfrmSort;
}

void destroyCourseWindows()
{
    // Deletes in reverse of creation order and nulls each pointer, so a second call deletes
    // nothing twice.
    delete frmSort; frmSort = nullptr;
    delete MultiFrm; MultiFrm = nullptr;
    delete IntroFrm; IntroFrm = nullptr;
    delete WorkTxtFrm; WorkTxtFrm = nullptr;
    delete ViewTxtFrm; ViewTxtFrm = nullptr;
    delete ViewFrm; ViewFrm = nullptr;
    delete MainFrm; MainFrm = nullptr;
}

int runReadingCourse(int argc, char *argv[])
{
    // The page engine needs these before the application object exists.
    CourseScheme::registerScheme();
    // Qt needs this attribute set before QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    EngineCommandLine engine(argc, argv);
    // QApplication gets the argument list prepared by EngineCommandLine, not the one main
    // received.
    QApplication app(engine.argc(), engine.argv());
    bool created = false;
    runHandler([&created] {
        createCourseWindows();
        created = true;
    });
    // A window that could not be made ends the program after the message.
    if (created) {
        MainFrm->show();
        // The loop's return value is dropped; the program always exits with 0.
        app.exec();
    }
    // Runs even when creation failed, so the windows made before the failure are deleted too.
    destroyCourseWindows();
    return 0;
}
