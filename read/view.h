#pragma once

#include "framedform.h"

class TViewFrm : public FramedForm
{
    Q_OBJECT
public:
    explicit TViewFrm(QWidget *parent = nullptr);
};

extern TViewFrm *ViewFrm;
