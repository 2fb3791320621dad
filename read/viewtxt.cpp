#include "viewtxt.h"

TViewTxtFrm *ViewTxtFrm = nullptr;

TViewTxtFrm::TViewTxtFrm(QWidget *parent) : FramedForm(parent)
{
    setObjectName("ViewTxtFrm");
    createButtons(Panel2, 5);
}
