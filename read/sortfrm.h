#pragma once

#include "framedform.h"

class TfrmSort : public FramedForm
{
    Q_OBJECT
public:
    explicit TfrmSort(QWidget *parent = nullptr);
};

extern TfrmSort *frmSort;
