#pragma once

#include <QDialog>

class TIntroFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TIntroFrm(QWidget *parent = nullptr);
};

extern TIntroFrm *IntroFrm;
