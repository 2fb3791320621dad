#pragma once

#include "framedform.h"

class TWorkTxtFrm : public FramedForm
{
    Q_OBJECT
public:
    explicit TWorkTxtFrm(QWidget *parent = nullptr);
};

extern TWorkTxtFrm *WorkTxtFrm;
