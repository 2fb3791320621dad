/*
 * Carries out the three Skin start-up steps on the global framed windows, taking numbers from the
 * layout table and pictures from course files. Each layout line is converted by number() at the
 * moment it is used and bounded by LayoutNumbers. Every setter call is made at once, so whatever
 * was done before a failing picture or number stays applied. Fixed window lists set the order in
 * which windows are visited. Null window pointers are skipped, but pictures are loaded before the
 * null checks, so a missing picture file fails even when its window does not exist.
 */
#include "skin.h"

#include "courseerror.h"
#include "coursetext.h"
#include "intro.h"
#include "layoutnumbers.h"
#include "lessontable.h"
#include "main.h"
#include "multi.h"
#include "sortfrm.h"
#include "strconv.h"
#include "view.h"
#include "viewtxt.h"
#include "worktxt.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Converts the line anew on every call, so a line used by several windows is converted once for
// each of them.
int number(const LessonTable &layout, int line)
{
    return StrToInt(layout.line(line));
}

// extent() bounds a number used as a width or height; position() bounds one used as a top or left
// coordinate.
int extent(const LessonTable &layout, int line)
{
    return LayoutNumbers::extent(number(layout, line));
}

int position(const LessonTable &layout, int line)
{
    return LayoutNumbers::position(number(layout, line));
}

// MainFrm and ViewFrm come first, then the four lesson windows; any entry may be null.
QList<FramedForm *> framedWindows()
{
    // The order in which sizes and frame pictures are applied.
    return {MainFrm, ViewFrm, MultiFrm, frmSort, ViewTxtFrm, WorkTxtFrm};
}

// The lesson windows that share ViewFrm's top picture but take bot3.jpg as their bottom, in the
// order they are skinned.
QList<FramedForm *> lessonWindowsForSkin()
{
    return {ViewTxtFrm, MultiFrm, frmSort, WorkTxtFrm};
}

// The same four lesson windows, in the order in which their five highlight pictures are set.
QList<FramedForm *> lessonWindowsForPictures()
{
    return {MultiFrm, frmSort, ViewTxtFrm, WorkTxtFrm};
}

// Top picture, bottom picture and panel sizes of one window (lines 3, 4, 6, 7).
void skinPanels(FramedForm *w, const QPixmap &top, const QPixmap &bottom, const LessonTable &layout)
{
    if (!w)
        return;
    w->Image3->setPicture(top);
    w->setPanel1Width(extent(layout, 3));
    w->setPanel1Height(extent(layout, 4));
    w->Image4->setPicture(bottom);
    w->setPanel2Width(extent(layout, 6));
    w->setPanel2Height(extent(layout, 7));
}

// Width, height, top, left of one picture of a window from four consecutive
// lines.
void place(FramedForm *form, QWidget *w, const LessonTable &layout, int first)
{
    if (!form || !w)
        return;
    // Starting from the current geometry keeps the widget's old top and left until their own lines
    // have been applied.
    QRect r = w->geometry();
    r.setWidth(extent(layout, first));
    r.setHeight(extent(layout, first + 1));
    form->placeButton(w, r);
    r.moveTop(position(layout, first + 2));
    form->placeButton(w, r);
    r.moveLeft(position(layout, first + 3));
    form->placeButton(w, r);
}

void placeButton(FramedForm *w, int k, const LessonTable &layout, int first)
{
    if (!w)
        return;
    // The highlight picture and the hot spot of button k get the same rectangle, built from the
    // same four lines, which are converted once for each.
    place(w, w->highlight(k), layout, first);
    place(w, w->hotSpot(k), layout, first);
}

} // namespace

namespace Skin {

QPixmap loadPicture(const QString &name)
{
    QByteArray bytes = readCourseFile(name);
    // Decodes from an in-memory buffer filled by readCourseFile, naming the JPEG format; any
    // failure to decode leaves a null image.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    QImage image = reader.read();
    if (image.isNull())
        throw CourseError(QStringLiteral("Cannot read picture %1: not a valid JPEG image")
                              .arg(CourseMessage::fileName(name)));
    return QPixmap::fromImage(image);
}

void applyWindowSizes(const LessonTable &layout)
{
    for (FramedForm *w : framedWindows()) {
        if (!w)
            continue;
        w->setOuterWidth(LayoutNumbers::windowWidth(number(layout, 0)));
        w->setOuterHeight(LayoutNumbers::outerHeight(number(layout, 1)));
    }
    // Must come after the loop, because the pane width is derived from WorkTxtFrm's outer width as
    // it was just set.
    if (WorkTxtFrm)
        WorkTxtFrm->setTextPaneWidth(LayoutNumbers::textPaneWidth(WorkTxtFrm->outerWidth()));
    if (IntroFrm) {
        // The splash uses outerWidth, not the windowWidth used by the framed windows.
        IntroFrm->setOuterWidth(LayoutNumbers::outerWidth(number(layout, 50)));
        IntroFrm->setOuterHeight(LayoutNumbers::outerHeight(number(layout, 51)));
    }
}

void applySkin(const LessonTable &layout)
{
    // ViewFrm gets top2 and bot2; the lesson windows keep top2 and take bot3 as their bottom.
    QPixmap first = loadPicture(QStringLiteral("gdata\\top2.jpg"));
    QPixmap second = loadPicture(QStringLiteral("gdata\\bot2.jpg"));
    skinPanels(ViewFrm, first, second, layout);

    second = loadPicture(QStringLiteral("gdata\\bot3.jpg"));
    for (FramedForm *w : lessonWindowsForSkin())
        skinPanels(w, first, second, layout);

    // MainFrm is skinned last, with its own top and bottom pictures.
    first = loadPicture(QStringLiteral("gdata\\top.jpg"));
    second = loadPicture(QStringLiteral("gdata\\bot.jpg"));
    skinPanels(MainFrm, first, second, layout);

    const QPixmap left = loadPicture(QStringLiteral("gdata\\left.jpg"));
    for (FramedForm *w : framedWindows()) {
        if (!w)
            continue;
        w->Image1->setPicture(left);
        w->setLeftFrameWidth(extent(layout, 8));
    }
    const QPixmap right = loadPicture(QStringLiteral("gdata\\right.jpg"));
    for (FramedForm *w : framedWindows()) {
        if (!w)
            continue;
        w->Image2->setPicture(right);
        w->setRightFrameWidth(extent(layout, 9));
    }

    // The first button picture differs between MainFrm (m1.jpg) and ViewFrm (m6.jpg).
    QPixmap button = loadPicture(QStringLiteral("gdata\\m1.jpg"));
    if (MainFrm && MainFrm->m1)
        MainFrm->m1->setPicture(button);
    button = loadPicture(QStringLiteral("gdata\\m6.jpg"));
    if (ViewFrm && ViewFrm->m1)
        ViewFrm->m1->setPicture(button);
    // The lesson windows' highlights 1 to 5 take m7.jpg to m11.jpg; k = 1 loads m7.jpg. Each
    // picture is loaded once and shared by all four windows.
    for (int k = 1; k <= 5; ++k) {
        button = loadPicture(QStringLiteral("gdata\\m%1.jpg").arg(k + 6));
        for (FramedForm *w : lessonWindowsForPictures())
            if (w && w->highlight(k))
                w->highlight(k)->setPicture(button);
    }
    button = loadPicture(QStringLiteral("gdata\\c1.jpg"));
    if (WorkTxtFrm)
        WorkTxtFrm->c->setPicture(button);
    button = loadPicture(QStringLiteral("gdata\\c2a.jpg"));
    if (WorkTxtFrm)
        WorkTxtFrm->ca->setPicture(button);
    // MainFrm's highlights 2 to 5 take m2.jpg to m5.jpg, with highlight k using m<k>.jpg.
    for (int k = 2; k <= 5; ++k) {
        button = loadPicture(QStringLiteral("gdata\\m%1.jpg").arg(k));
        if (MainFrm && MainFrm->highlight(k))
            MainFrm->highlight(k)->setPicture(button);
    }
}

void applyButtonPlaces(const LessonTable &layout)
{
    for (int k = 1; k <= 5; ++k)
        placeButton(MainFrm, k, layout, 10 + (k - 1) * 4);
    placeButton(ViewFrm, 1, layout, 30);
    // The casts give the braced list a single element type, which a range-for over an initializer
    // list needs because the windows are of different classes.
    for (FramedForm *w : {static_cast<FramedForm *>(ViewTxtFrm), static_cast<FramedForm *>(MultiFrm),
                          static_cast<FramedForm *>(frmSort), static_cast<FramedForm *>(WorkTxtFrm)}) {
        for (int k = 1; k <= 4; ++k)
            placeButton(w, k, layout, 34 + (k - 1) * 4);
        placeButton(w, 5, layout, 52);
    }
    if (WorkTxtFrm) {
        place(WorkTxtFrm, WorkTxtFrm->c, layout, 56);
        place(WorkTxtFrm, WorkTxtFrm->ca, layout, 56);
        place(WorkTxtFrm, WorkTxtFrm->caa, layout, 56);
    }
}

} // namespace Skin
