#include "application.h"

#include "courseerror.h"
#include "intro.h"
#include "main.h"
#include "multi.h"
#include "sortfrm.h"
#include "view.h"
#include "viewtxt.h"
#include "worktxt.h"

#include <QApplication>
#include <QMessageBox>

void showException(const QString &text)
{
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), text);
}

void runHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const CourseError &e) {
        showException(e.message());
    } catch (const std::exception &e) {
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
    QApplication app(argc, argv);
    runHandler([] { createCourseWindows(); });
    if (MainFrm) {
        MainFrm->show();
        app.exec();
    }
    destroyCourseWindows();
    return 0;
}
