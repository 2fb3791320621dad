#include "intro.h"

TIntroFrm *IntroFrm = nullptr;

TIntroFrm::TIntroFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName("IntroFrm");
}
