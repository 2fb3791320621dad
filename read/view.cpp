/*
 * Builds the information window, a fixed-size framed dialog whose centre panel is filled by a page
 * control and whose lower panel holds one image button. Moving over the button's hot spot shows
 * its highlight picture m1, moving over Image4 hides it, and a click hides it and closes the
 * window.
 */
#include "view.h"

#include "application.h"
#include "pagecontrol.h"
#include "platform.h"

#include <QVBoxLayout>

TViewFrm *ViewFrm = nullptr;

TViewFrm::TViewFrm(QWidget *parent) : FramedForm(parent)
{
    setObjectName("ViewFrm");
    setWindowTitle(QStringLiteral("ViewFrm"));
    setFixedSize(813, 609);   // dialog frame: not resizable
    setLeftFrameWidth(49);
    setRightFrameWidth(45);
    setPanel1Size(813, 81);
    setPanel2Size(813, 89);

    Browser = Platform::current().createPageControl(Panel3);
    Browser->setObjectName("Browser");
    Browser->setPageName(QStringLiteral("information page"));
    auto *client = new QVBoxLayout(Panel3);
    // Zero margins let the page control fill Panel3 completely.
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(Browser->widget());

    createButtons(Panel2, 1);
    m1->setGeometry(368, 24, 105, 105);
    m11->setGeometry(368, 8, 105, 105);
    m11->setHint(QStringLiteral("Main menu"));

    connect(m11, &HotSpot::mouseMoved, this, [this] { m11MouseMove(); });
    connect(Image4, &Picture::mouseMoved, this, [this] { Image4MouseMove(); });
    connect(m11, &HotSpot::clicked, this, [this] { runHandler([this] { m11Click(); }); });
}

void TViewFrm::m11MouseMove()
{
    // Every mouse move over the hot spot lands here, so the picture is shown only while it is
    // hidden.
    if (m1->isHidden())
        m1->show();
}

void TViewFrm::Image4MouseMove() { m1->hide(); }

void TViewFrm::m11Click()
{
    // The highlight is hidden first so it is not still showing if this window is opened again.
    m1->hide();
    close();
}
