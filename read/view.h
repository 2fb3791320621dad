#pragma once

#include "framedform.h"

class PageControl;

// The information window: the course's Introduction or About page and one
// image button, "Main menu", that closes it.
class TViewFrm : public FramedForm
{
    Q_OBJECT
public:
    explicit TViewFrm(QWidget *parent = nullptr);

    PageControl *Browser;

    void m11MouseMove();
    void Image4MouseMove();
    void m11Click();
};

extern TViewFrm *ViewFrm;
