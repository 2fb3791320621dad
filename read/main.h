#pragma once

#include "framedform.h"

class TMainFrm : public FramedForm
{
    Q_OBJECT
public:
    explicit TMainFrm(QWidget *parent = nullptr);

    // Run lesson (the run-lesson button and a double click in the catalogue);
    // defined in dispatcher.cpp.
    void m22Click();
};

extern TMainFrm *MainFrm;
