#include "main.h"

TMainFrm *MainFrm = nullptr;

TMainFrm::TMainFrm(QWidget *parent) : FramedForm(parent)
{
    setObjectName("MainFrm");
    createButtons(Panel1, 5);
}
