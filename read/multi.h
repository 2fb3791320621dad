#pragma once

#include "framedform.h"

class TMultiFrm : public FramedForm
{
    Q_OBJECT
public:
    explicit TMultiFrm(QWidget *parent = nullptr);
};

extern TMultiFrm *MultiFrm;
