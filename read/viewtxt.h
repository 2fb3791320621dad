#pragma once

#include "framedform.h"

class TViewTxtFrm : public FramedForm
{
    Q_OBJECT
public:
    explicit TViewTxtFrm(QWidget *parent = nullptr);
};

extern TViewTxtFrm *ViewTxtFrm;
