#include "worktxt.h"

TWorkTxtFrm *WorkTxtFrm = nullptr;

TWorkTxtFrm::TWorkTxtFrm(QWidget *parent) : FramedForm(parent)
{
    setObjectName("WorkTxtFrm");
    createButtons(Panel2, 5);
}
