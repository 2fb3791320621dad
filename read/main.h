#pragma once

#include "framedform.h"

class TMainFrm : public FramedForm
{
    Q_OBJECT
public:
    explicit TMainFrm(QWidget *parent = nullptr);
};

extern TMainFrm *MainFrm;
